/*
 * Supplies the closing text for a finished program, looked up in the catalogue and copied into an
 * owned string.
 */
#include "workout/program_done_control.h"
#include "lang/catalogue.h"

namespace workout {

std::string ProgramDoneControl::message() const {
    return std::string(
        lang::tr("Congratulations! \n"
                 "You have justed completed our 8 level program.\n"
                 "To continue training, download our FULL version."));
}

}  // namespace workout
