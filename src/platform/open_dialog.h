#pragma once

#include <string>

namespace platform {

// A dialog that is open over the app's frame: a whole-number question or a message box. The
// headless adapter keeps them so that a screenshot draws the same card the window would.
struct OpenDialog {
    int id = 0;  // the whole-number question's id; 0 for a message box
    std::string text;
    long long preset = 0;

    bool is_question() const { return id != 0; }
};

}  // namespace platform
