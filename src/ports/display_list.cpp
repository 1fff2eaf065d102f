/*
 * Records a frame's drawing calls as items, in the order they were made, and gives the drawing
 * enums their text names. Each item owns a copy of its string, so a caller's view need only last
 * for the call.
 */
#include "ports/display_list.h"

namespace platform {

std::string_view font_name(Font font) {
    switch (font) {
        case Font::big: return "font_big";
        case Font::title: return "font_title";
        case Font::heading: return "font_heading";
        case Font::text: return "font_text";
    }
    // Reached only by a value outside the enum, which then reads as the text font.
    return "font_text";
}

std::string_view align_name(Align align) {
    return align == Align::left ? "left" : "centre";
}

std::string_view colour_name(Colour colour) {
    return colour == Colour::white ? "white" : "black";
}

std::string_view theme_name(Theme theme) {
    return theme == Theme::dark ? "dark" : "light";
}

void DisplayList::text(Font font, Point at, Align align, Colour colour, std::string_view text) {
    items_.emplace_back(TextItem{font, at, align, colour, std::string(text)});
}

void DisplayList::image(std::string_view name, int frame, Point at) {
    items_.emplace_back(ImageItem{std::string(name), frame, at});
}

void DisplayList::focus(double x, double y, double width, double height) {
    items_.emplace_back(FocusItem{x, y, width, height});
}

}  // namespace platform
