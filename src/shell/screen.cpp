#include "shell/screen.h"

#include <algorithm>

#include "ports/display_list.h"

namespace shell {

std::vector<std::string> Screen::drawn_texts() const {
    platform::DisplayList list;
    drawn(list);
    // These point at items held by the list, so the strings are copied out before it goes.
    std::vector<const platform::TextItem*> found;
    for (const auto& item : list.items()) {
        if (const auto* t = std::get_if<platform::TextItem>(&item);
            t != nullptr && !t->text.empty()) {
            found.push_back(t);
        }
    }
    // Screens draw in the order of their layers, not of reading.
    std::stable_sort(found.begin(), found.end(), [](const auto* a, const auto* b) {
        // Rows are told apart by exact y: a text at y 100 comes before one at 100.5, even if it
        // lies further right. Texts at the same point keep their drawing order.
        return a->at.y != b->at.y ? a->at.y < b->at.y : a->at.x < b->at.x;
    });
    std::vector<std::string> texts;
    texts.reserve(found.size());
    for (const auto* t : found) {
        texts.push_back(t->text);
    }
    return texts;
}

namespace {

// Stable, and small: a screen has a few buttons, and the page's first download counts every byte.
template <class It, class Less>
void insertion_sort(It first, It last, Less less) {
    for (It i = first; i != last; ++i) {
        for (It j = i; j != first && less(*j, *(j - 1)); --j) {
            std::iter_swap(j, j - 1);
        }
    }
}

}  // namespace

std::vector<std::size_t> reading_order(const std::vector<DescribedButton>& buttons) {
    const auto seen = [&buttons](std::size_t i) {
        return buttons[i].picture.value_or(buttons[i].area);
    };
    std::vector<std::size_t> order(buttons.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    insertion_sort(order.begin(), order.end(), [&seen](std::size_t a, std::size_t b) {
        return seen(a).centre().y < seen(b).centre().y;
    });
    for (auto row = order.begin(); row != order.end();) {
        const Area first = seen(*row);
        // The first is in its row even when it has no height.
        auto end = row + 1;
        while (end != order.end() && seen(*end).centre().y < first.y + first.height) {
            ++end;
        }
        insertion_sort(row, end,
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
