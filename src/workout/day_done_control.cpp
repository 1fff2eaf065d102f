/*
 * Supplies the message that closes an ordinary day, translated as one string with its line breaks
 * and looked up anew on each call.
 */
#include "workout/day_done_control.h"
#include "lang/catalogue.h"

namespace workout {

std::string DayDoneControl::message() const {
    return std::string(
        lang::tr("You're done for today!\n"
                 "Your feedback has been stored to adapt the program\n"
                 "to your preferences. Remember to take a day of rest\n"
                 "before your next training day.\n"
                 "\n"
                 "To SPEED UP your progress, download our FULL version."));
}

}  // namespace workout
