#pragma once

#include <string>
#include <vector>

#include "ports/platform.h"

namespace platform {

// A dialog that is open over the app's frame: a whole-number question, a yes/no question, a
// question with more answers, a message box or the sync server's form. The headless adapter keeps
// them so that a screenshot draws the same card the window would.
struct OpenDialog {
    int id = 0;  // the question's id; 0 for a message box
    std::string text;
    long long preset = 0;
    std::vector<std::string> answers;  // a yes/no question's two, yes first; a choice's, in order
    // A question on a scale: its highest number and the word of its way out ("Skip").
    long long highest = -1;
    std::string skip;

    bool choice = false;
    // The form: text holds its words, server its address and user; submitted hears of a submit.
    bool form = false;
    SyncServer server = {};
    SyncServers::Submitted submitted = {};

    bool is_question() const { return id != 0 && answers.empty(); }
    bool is_yes_no() const { return id != 0 && !answers.empty() && !choice; }
};

}  // namespace platform
