#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/card_stack.h"
#include "platform/cards.h"
#include "platform/platform.h"
#include "platform/sdl/renderer.h"

namespace platform::sdl {

// The window's modal cards, drawn over the app's frame: the whole-number dialog, message boxes,
// reminders that came due, the simulated Facebook login and the simulated interstitial ad. The
// newest card is on top and takes every press and key until it is closed; the screens get none
// meanwhile.
class Overlays final : public Cards {
public:
    Overlays();
    ~Overlays() override;
    Overlays(const Overlays&) = delete;
    Overlays& operator=(const Overlays&) = delete;

    // Draws and lays out with the renderer's fonts; set before any card is drawn or pressed.
    void attach(Renderer& renderer) { renderer_ = &renderer; }

    // Returns the request id; ids count up from 1. The answer waits in take_answers().
    int ask_whole_number(std::string_view prompt, long long preset) {
        return stack_.ask_whole_number(prompt, preset);
    }
    void card(std::string title, std::string text, std::vector<Choice> choices) override {
        stack_.card(std::move(title), std::move(text), std::move(choices));
    }
    // The message box: the text and an OK button.
    void message(std::string text) { card({}, std::move(text), {}); }
    void full_screen_ad() override { stack_.full_screen_ad(); }

    bool open() const { return stack_.open(); }
    std::size_t count() const { return stack_.count(); }
    // Moves on whenever what the cards show may have changed.
    std::uint64_t revision() const { return stack_.version() + touches_; }

    // In layout units; any press while a card is open is taken by it.
    void press(Point at);
    void key(SDL_Keycode key);

    std::vector<DialogAnswer> take_answers() { return stack_.take_answers(); }

    void draw();

private:
    struct Button {
        SDL_FRect rect{};
        std::string label;
        bool enabled = true;
        bool primary = false;
    };
    struct Layout {
        SDL_FRect card{};
        std::vector<std::string> title_lines;
        std::vector<std::string> text_lines;
        float title_y = 0;
        float text_y = 0;
        SDL_FRect entry{};
        std::vector<Button> buttons;
    };

    Layout layout(const CardStack::Card& card);

    Renderer* renderer_ = nullptr;
    CardStack stack_;
    std::uint64_t touches_ = 0;  // presses and keys, which may change a card's look
};

}  // namespace platform::sdl
