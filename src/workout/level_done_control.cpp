#include "workout/level_done_control.h"

#include "shell/drawing.h"

namespace workout {

// `level` still holds the level of the workout just done: the rating changes only the saved code.
std::string LevelDoneControl::message() const {
    return "Congratulations! \n"
           "You've already completed Level " +
           shell::whole(static_cast<double>(shell_.globals.level)) +
           " !\n"
           "To SPEED UP your progress, download our FULL version.";
}

std::string LevelDoneControl::summary() const {
    return "Level " + shell::whole(static_cast<double>(shell_.globals.level)) + " completed";
}

}  // namespace workout
