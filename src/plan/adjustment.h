#pragma once

#include "plan/progress_code.h"

namespace plan {

struct Adjustment {
    ProgressCode code;
    bool applied;
};

// Neither rule applies to a value that is no code, nor to a choice outside its buttons, which
// would make one; the code then comes back unchanged.
// A difficulty choice d (1 Easy, 2 Normal, 3 Hard) keeps level and stage.
Adjustment adjust_difficulty(double code, int d);
// A level choice l (1 to 8) keeps stage and difficulty.
Adjustment adjust_level(double code, int l);

}  // namespace plan
