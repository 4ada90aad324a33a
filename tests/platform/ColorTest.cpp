// The contrast of two colours, against the reference values of the WCAG definition.
#include "platform/Color.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace platform;

TEST(ContrastRatio, MatchesTheReferenceValuesWhicheverColourComesFirst)
{
    const struct {
        COLORREF a, b;
        double ratio;
    } cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 21.0},
        {RGB(0, 0, 0), RGB(0, 0, 0), 1.0},
        {RGB(0x76, 0x76, 0x76), RGB(255, 255, 255), 4.54}, // the lightest grey that passes 4.5:1 on white
        {RGB(255, 0, 0), RGB(255, 255, 255), 4.0},
        {RGB(0, 0, 255), RGB(0, 0, 0), 2.44},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
        EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01) << std::hex << c.b << " on " << c.a;
    }
}
