// Twips and pixels at the skin's scale.
#include "platform/Twips.h"

#include <cmath>

namespace platform {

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
