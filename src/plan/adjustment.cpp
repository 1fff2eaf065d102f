/*
 * Rebuilds a progress code with one digit replaced and the other two read from the old code: 213
 * becomes 211 at difficulty 1, or 513 at level 5.
 */
#include "plan/adjustment.h"

namespace plan {

Adjustment adjust_difficulty(double code, int d) {
    if (!is_progress_code(code) || d < 1 || d > 3) {
        return {code, false};
    }
    return {make_code(code_level(code), code_stage(code), d), true};
}

Adjustment adjust_level(double code, int l) {
    if (!is_progress_code(code) || l < 1 || l > 8) {
        return {code, false};
    }
    return {make_code(l, code_stage(code), code_difficulty(code)), true};
}

}  // namespace plan
