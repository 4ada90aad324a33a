// Twips at the forms layer's API, pixels inside it (twips per pixel = 1440 / the screen's pixels per inch).
#pragma once

#include <windows.h>

namespace platform {

[[nodiscard]] float TwipsPerPixelX();
[[nodiscard]] float TwipsPerPixelY();

// Twips to the nearest whole pixel, and back.
[[nodiscard]] int TwipsToPixelsX(double twips);
[[nodiscard]] int TwipsToPixelsY(double twips);
[[nodiscard]] float PixelsToTwipsX(int pixels);
[[nodiscard]] float PixelsToTwipsY(int pixels);

// A place given as left, top, width, height in twips, as a pixel rectangle.
[[nodiscard]] RECT TwipsToPixelRect(double left, double top, double width, double height);

} // namespace platform
