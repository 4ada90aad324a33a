// Twips at the forms layer's API, pixels inside it, at 15 twips a pixel whatever the display's scale.
#pragma once

#include <windows.h>

namespace platform {

// The skin and the window's region are pixels drawn at 15 twips a pixel, so the places in twips keep to that
// scale: at any other display scale they would leave the drawings they lie on.
inline constexpr float kTwipsPerPixel = 15.0f;

[[nodiscard]] constexpr float TwipsPerPixelX() { return kTwipsPerPixel; }
[[nodiscard]] constexpr float TwipsPerPixelY() { return kTwipsPerPixel; }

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
