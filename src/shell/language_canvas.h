#pragma once

#include <string>
#include <string_view>

#include "lang/catalogue.h"
#include "lang/language.h"
#include "ports/platform.h"
#include "shell/image_catalogue.h"

namespace shell {

// Draws a screen in the language the app speaks: an image with words as that language's variant.
class LanguageCanvas final : public platform::Canvas {
public:
    explicit LanguageCanvas(platform::Canvas& to) : to_(to), code_(lang::current()) {}
    void text(platform::Font font, platform::Point at, platform::Align align,
              platform::Colour colour, std::string_view text) override {
        to_.text(font, at, align, colour, text);
    }
    void image(std::string_view name, int frame, platform::Point at) override {
        if (code_ == lang::english || !has_words(name)) {
            to_.image(name, frame, at);
            return;
        }
        to_.image(std::string(name) + "." + std::string(code_), frame, at);
    }

private:
    platform::Canvas& to_;
    std::string_view code_;
};

}  // namespace shell
