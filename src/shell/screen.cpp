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

ScreenDescription Screen::description() const {
    ScreenDescription d;
    d.texts = drawn_texts();
    if (!d.texts.empty()) {
        d.summary = d.texts.front();
    }
    return d;
}

}  // namespace shell
