#include "shell/screen.h"

#include <algorithm>

#include "ports/display_list.h"

namespace shell {

std::vector<std::string> Screen::drawn_texts() const {
    platform::DisplayList list;
    drawn(list);
    std::vector<const platform::TextItem*> found;
    for (const auto& item : list.items()) {
        if (const auto* t = std::get_if<platform::TextItem>(&item);
            t != nullptr && !t->text.empty()) {
            found.push_back(t);
        }
    }
    // Screens draw in the order of their layers, not of reading.
    std::stable_sort(found.begin(), found.end(), [](const auto* a, const auto* b) {
        return a->at.y != b->at.y ? a->at.y < b->at.y : a->at.x < b->at.x;
    });
    std::vector<std::string> texts;
    texts.reserve(found.size());
    for (const auto* t : found) {
        texts.push_back(t->text);
    }
    return texts;
}

std::vector<std::size_t> reading_order(const std::vector<DescribedButton>& buttons) {
    const auto seen = [&buttons](std::size_t i) {
        return buttons[i].picture.value_or(buttons[i].area);
    };
    std::vector<std::size_t> order(buttons.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&seen](std::size_t a, std::size_t b) {
        return seen(a).centre().y < seen(b).centre().y;
    });
    for (auto row = order.begin(); row != order.end();) {
        const Area first = seen(*row);
        auto end = std::find_if(row, order.end(), [&](std::size_t i) {
            return seen(i).centre().y >= first.y + first.height;
        });
        std::stable_sort(row, end,
                         [&seen](std::size_t a, std::size_t b) { return seen(a).x < seen(b).x; });
        row = end;
    }
    return order;
}

ScreenDescription Screen::description() const {
    ScreenDescription d;
    d.texts = drawn_texts();
    if (!d.texts.empty()) {
        d.summary = d.texts.front();
    }
    return d;
}

}  // namespace shell
