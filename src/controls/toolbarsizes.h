#pragma once

// Sizes of the toolbar's strip in design pixels, which the interface zoom
// scales (toolbar.cpp builds with them, toolbarzoom.cpp rescales them).

inline constexpr int PRESET_SIZE = 34;
inline constexpr int SWITCH_WIDTH = 38;
inline constexpr int SWITCH_HEIGHT = 20;
inline constexpr int MARGIN_SIDE = 10;
inline constexpr int MARGIN_TOP_BOTTOM = 8;
inline constexpr int SPACING = 10;
// The toolbar's rounded corners, as its style sheet draws them.
inline constexpr int TOOLBAR_CORNER_RADIUS = 14;
