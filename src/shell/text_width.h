#pragma once

#include <string_view>

#include "ports/platform.h"

namespace shell {

// How wide a line of UTF-8 text is drawn in a font, in layout units, from the faces' own advances,
// so that every adapter cuts a text at the same place. Never less than the drawn width: kerning
// only narrows these faces, and a character the table lacks counts as the face's widest.
double text_width(platform::Font font, std::string_view text);

}  // namespace shell
