// Constants shared by the themed controls and the themes.
#pragma once

#include <cstdint>

// One pixel, 0xAARRGGBB: in memory the bytes blue, green, red, alpha of a 32-bit DIB row.
using TTePixel = uint32_t;

// The transparent key of all bitmap drawing.  It reads the same as a TColor (RGB 127, 0, 127),
// so it also serves as the key colour handed to transparent blits.
constexpr TTePixel KeyPixel = 0x007F007F;
// What reading outside a bitmap gives.
constexpr TTePixel BlackPixel = 0xFF000000;
constexpr TTePixel WhitePixel = 0xFFFFFFFF;

// Fixed colours the themes read: frame blue, hot orange, pressed blue, light grey, and the
// fallback that, taken as a colour, resolves like the scroll-bar system colour.
constexpr TTePixel FrameBluePixel = 0xFF003399;
constexpr TTePixel HotOrangePixel = 0xFFF8C751;
constexpr TTePixel PressedBluePixel = 0xFF64A0FF;
constexpr TTePixel LightGreyPixel = 0xFFEDEDEE;
constexpr TTePixel FallbackPixel = 0xFFFF0000;
