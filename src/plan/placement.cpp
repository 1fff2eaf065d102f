#include "plan/placement.h"

namespace plan {

// The four tests in their order, each on its own; a later hit overrides an earlier one.
ProgressCode placement_of(long long pull_ups) {
    ProgressCode code = 111;
    if (pull_ups < 2 || pull_ups == 2) {
        code = 111;
    }
    if (pull_ups > 2 && pull_ups < 4) {
        code = 112;
    }
    if (pull_ups == 4) {
        code = 112;
    }
    if (pull_ups > 4) {
        code = 113;
    }
    return code;
}

}  // namespace plan
