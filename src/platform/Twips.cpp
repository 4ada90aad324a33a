// Twips and pixels of the screen.
#include "platform/Twips.h"

#include "platform/Handle.h"

#include <cmath>

namespace platform {

namespace {
// Pixels per inch of the whole screen along one axis. The result is above zero in every case: 96
// stands in when there is no device context or the value read is not positive, so the divisions
// below cannot divide by zero.
int ScreenDpi(int axis)
{
    WindowDc screen(nullptr);
    int dpi = screen.get() ? GetDeviceCaps(screen.get(), axis) : 96;
    return dpi > 0 ? dpi : 96;
}
} // namespace

float TwipsPerPixelX()
{
    // Computed at the first call and kept for the life of the process. At 96 pixels per inch this
    // is 1440 / 96 = 15.
    static const float tpp = 1440.0f / static_cast<float>(ScreenDpi(LOGPIXELSX));
    return tpp;
}

float TwipsPerPixelY()
{
    static const float tpp = 1440.0f / static_cast<float>(ScreenDpi(LOGPIXELSY));
    return tpp;
}

// Halves round away from zero. At 15 twips per pixel, 22 twips give 1 pixel and 23 give 2.
int TwipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
float PixelsToTwipsX(int pixels) { return static_cast<float>(pixels) * TwipsPerPixelX(); }
float PixelsToTwipsY(int pixels) { return static_cast<float>(pixels) * TwipsPerPixelY(); }

// At 15 twips per pixel, two places 22 twips wide at 0 and 22 get the edges 0, 1 and 3: they
// touch, though one is 1 pixel wide and the other 2.
RECT TwipsToPixelRect(double left, double top, double width, double height)
{
    // Edges are rounded, not sizes, so that abutting places stay abutting.
    return RECT{TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(left + width), TwipsToPixelsY(top + height)};
}

} // namespace platform
