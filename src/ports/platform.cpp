/*
 * Names the sound cues and gives Clock its default day arithmetic, which base::add_local_days does
 * in the local time zone.
 */
#include "ports/platform.h"

#include "base/local_time.h"

namespace platform {

std::string_view cue_name(Cue cue) {
    switch (cue) {
        case Cue::chime: return "chime";
        case Cue::tick: return "tick";
        case Cue::rest_end: return "rest-end";
        case Cue::finish: return "finish";
    }
    return "?";
}

double Clock::add_days(double date_time, int days) const {
    return base::add_local_days(date_time, days);
}

}  // namespace platform
