// The contrast of two colours, and the readable background that follows from it.
#include "platform/Color.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The relative luminance of an sRGB colour, each channel made linear first.
[[nodiscard]] double Luminance(COLORREF c)
{
    const auto linear = [](BYTE v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
}

constexpr double kReadableRatio = 3.0;

} // namespace

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color CaptionBackColor()
{
    if (ContrastRatio(kCaptionText.Resolve(), kWindowText.Resolve()) < kReadableRatio)
        return kWindowBackground;
    return kCaptionText;
}

} // namespace platform
