#pragma once

#include <cstdint>

#include "device/card_stack.h"

namespace platform::web {

// Shows the top card of the stack as part of the page, over the canvas, and hides it when none is
// open. The page is touched only when the stack has changed.
class PageCards {
public:
    void show(const CardStack& cards);

private:
    std::uint64_t shown_version_ = ~std::uint64_t{0};
};

}  // namespace platform::web
