#pragma once

#include "plan/progress_code.h"

namespace plan {

// Where a new user starts, by the pull ups they say they can do nonstop: level 1, stage 1, at the
// difficulty the count earns.
ProgressCode placement_of(long long pull_ups);

}  // namespace plan
