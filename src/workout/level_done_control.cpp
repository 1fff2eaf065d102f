#include "workout/level_done_control.h"

#include "lang/catalogue.h"
#include "shell/drawing.h"

namespace workout {

// `level` still holds the level of the workout just done: the rating changes only the saved code.
std::string LevelDoneControl::message() const {
    return lang::fill(lang::tr("Congratulations! \n"
                               "You've already completed Level {1} !\n"
                               "To SPEED UP your progress, download our FULL version."),
                      {shell::whole(static_cast<double>(shell_.globals.level))});
}

std::string LevelDoneControl::summary() const {
    return lang::fill(lang::tr("Level {1} completed"),
                      {shell::whole(static_cast<double>(shell_.globals.level))});
}

}  // namespace workout
