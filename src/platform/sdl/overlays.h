#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/card_stack.h"
#include "platform/sdl/renderer.h"
#include "ports/platform.h"

namespace platform::sdl {

// Draws the top card of a stack over the app's frame, in the window's looks, and finds the card's
// button under a press: the whole-number dialog, message boxes, reminders that came due, the
// simulated Facebook login and the simulated interstitial ad.
class Overlays {
public:
    explicit Overlays(CardStack& cards) : stack_(cards) {}
    Overlays(const Overlays&) = delete;
    Overlays& operator=(const Overlays&) = delete;

    // Draws and lays out with the renderer's fonts; set before any card is drawn or pressed.
    void attach(Renderer& renderer) { renderer_ = &renderer; }

    // Moves on whenever what the cards show may have changed.
    std::uint64_t revision() const { return stack_.version(); }

    // In layout units: presses the top card's button there, if any, or puts the caret in the form's
    // field there.
    void press(Point at);

    void draw();

    // Where the top card's parts go, in layout units; for the tests of fit too.
    struct Button {
        SDL_FRect rect{};
        CardStack::Button button;
    };
    // A field of the sync server's form: its label above its box.
    struct Field {
        std::string label;
        float label_y = 0;
        SDL_FRect box{};
    };
    struct Layout {
        SDL_FRect card{};
        std::vector<std::string> title_lines;
        std::vector<std::string> text_lines;
        float title_y = 0;
        float text_y = 0;
        SDL_FRect entry{};
        std::vector<Field> fields;  // the form's, by ServerForm::Field
        std::vector<Button> buttons;
    };
    Layout layout(const CardStack::Card& card) const;

private:
    float fitting_width(const CardStack::Button& b, float least) const;
    void place_row(std::vector<Button>& row, float y) const;
    void draw_field(const Field& field, const ServerForm& form, ServerForm::Field which) const;

    CardStack& stack_;
    Renderer* renderer_ = nullptr;
};

}  // namespace platform::sdl
