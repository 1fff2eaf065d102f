#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ports/platform.h"

namespace platform {

struct TextItem {
    Font font;
    Point at;
    Align align;
    Colour colour;
    std::string text;
    bool operator==(const TextItem&) const = default;
};

struct ImageItem {
    std::string name;
    int frame;
    Point at;
    bool operator==(const ImageItem&) const = default;
};

// The keyboard's focus: a ring around a rectangle in layout units, drawn over everything before it.
struct FocusItem {
    double x;
    double y;
    double width;
    double height;
    bool operator==(const FocusItem&) const = default;
};

using DrawItem = std::variant<TextItem, ImageItem, FocusItem>;

// What one frame drew, in order. The window and the screenshot renderer both draw from it, so what
// a script prints with `draw` is exactly what the user sees.
class DisplayList final : public Canvas {
public:
    void text(Font font, Point at, Align align, Colour colour, std::string_view text) override;
    void image(std::string_view name, int frame, Point at) override;
    // Not a Canvas call: screens never draw the focus, the runtime does.
    void focus(double x, double y, double width, double height);

    void clear() { items_.clear(); }
    const std::vector<DrawItem>& items() const { return items_; }
    // The colours every item is drawn in; the items themselves are the same in either.
    void set_theme(Theme theme) { theme_ = theme; }
    Theme theme() const { return theme_; }
    bool operator==(const DisplayList& other) const {
        return theme_ == other.theme_ && items_ == other.items_;
    }

private:
    std::vector<DrawItem> items_;
    Theme theme_ = Theme::light;
};

}  // namespace platform
