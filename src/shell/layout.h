#pragma once

#include "ports/platform.h"

namespace shell::layout {

// The portrait layout every screen is drawn in, in layout units.
inline constexpr double width = 640;
inline constexpr double height = 960;
inline constexpr double centre_x = width / 2;

// The title stands centred at the top; tables of labels and values read in two columns below it.
inline constexpr platform::Point title_at{centre_x, 230};
inline constexpr double label_x = 230;
inline constexpr double value_x = 510;

// Most screens end in full-width button bands 100 units high, each image centred in its band.
inline constexpr double band_height = 100;

}  // namespace shell::layout
