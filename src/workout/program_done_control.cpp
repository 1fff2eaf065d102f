#include "workout/program_done_control.h"

namespace workout {

std::string ProgramDoneControl::message() const {
    return "Congratulations! \n"
           "You have justed completed our 8 level program.\n"
           "To continue training, download our FULL version.";
}

}  // namespace workout
