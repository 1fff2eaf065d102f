#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Modal cards that an adapter shows over the app's frame, for what stands in for a phone service
// (a login, an interstitial ad, a reminder). The window draws them itself; the browser shows them
// as part of the page.
class Cards {
public:
    using Action = std::function<void()>;
    struct Choice {
        std::string label;
        Action action;  // may be empty
    };

    virtual ~Cards() = default;
    // A card with an optional title, a text and up to two buttons; none gives a lone "OK". The
    // first button is the one Enter presses, the last the one Escape presses.
    virtual void card(std::string title, std::string text, std::vector<Choice> choices) = 0;
    // The interstitial: the whole layout, its text one line per line break, and a Close button.
    virtual void full_screen_ad(std::string text) = 0;
};

}  // namespace platform
