#pragma once

#include "platform/sdl/renderer.h"

namespace platform::sdl {

// The simulated banner ad: a strip under the layout's lowest buttons. The window and the
// screenshots both draw it, once the app has added a banner.
void draw_ad_banner(Renderer& renderer);

}  // namespace platform::sdl
