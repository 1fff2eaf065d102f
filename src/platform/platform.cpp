/*
 * Gives Clock its day arithmetic by passing it to base::add_local_days.
 */
#include "platform/platform.h"

#include "base/local_time.h"

namespace platform {

double Clock::add_days(double date_time, int days) const {
    return base::add_local_days(date_time, days);
}

}  // namespace platform
