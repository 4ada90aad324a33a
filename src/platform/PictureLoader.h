// Loading a picture from an icon or bitmap file, choosing among an icon file's images by colour depth.
#pragma once

#include "platform/Picture.h"

#include <string_view>

namespace platform {

// Colour depths the loader is asked for.
enum ColourDepth : int {
    vbLPDefault = 0, // the richest image the file holds
    vbLPColor = 3,   // 256 colours (8 bits per pixel), or the nearest depth the file holds
};

// An ".ico" file gives one of its images: first the depth asked for (or the nearest), then among
// those the standard 32 x 32 size, or the size nearest to it (the larger on a tie). A BMP file gives
// its bitmap. An empty path gives no picture. Error 53 when the file is missing, 481 when it holds
// no picture (another kind of file, empty or cut short), 5 for another colour depth.
[[nodiscard]] PicturePtr LoadPicture(std::wstring_view path, int colourDepth = vbLPDefault);

} // namespace platform
