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

// A place on the parent in twips.
struct Place {
    float left = 0, top = 0, width = 0, height = 0;
};

// A place given as left, top, width, height in twips, as a pixel rectangle.
[[nodiscard]] RECT TwipsToPixelRect(double left, double top, double width, double height);
[[nodiscard]] inline RECT TwipsToPixelRect(const Place& p)
{
    return TwipsToPixelRect(p.left, p.top, p.width, p.height);
}

} // namespace platform
