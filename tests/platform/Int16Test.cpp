// Checked 16-bit numbers and the runtime's text-to-number conversion.
#include "platform/Error.h"
#include "platform/Int16.h"

#include "support/Errors.h"

#include <gtest/gtest.h>

using namespace platform;
using testsupport::ErrorNumberOf;


// Checks that 16-bit sums, rounding and text conversion give the exact value or raise the expected
// error number, which ErrorNumberOf turns into something to compare. Tables of inputs drive the
// rounding and text cases.
TEST(Int16, AdditionOverflowsPast32767)
{
    EXPECT_EQ(Add16(32766, 1), 32767);
    EXPECT_EQ(ErrorNumberOf([] { (void)Add16(32767, 1); }), errOverflow);
    EXPECT_EQ(ErrorNumberOf([] { (void)Sub16(-32768, 1); }), errOverflow);
}

TEST(Int16, RoundsHalfToEven)
{
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. By the same rule -32768.5 goes
    // to -32768 and is still in range, while 32767.5 would go to 32768 and overflows.
    struct Case { double in; int16_t out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
        {2.4999, 2}, {2.5001, 3}, {32767.4, 32767}, {-32768.5, -32768},
    };
    for (auto c : cases)
        EXPECT_EQ(RoundToInt16(c.in), c.out) << c.in;
    EXPECT_EQ(ErrorNumberOf([] { (void)RoundToInt16(32767.5); }), errOverflow);
}

TEST(Int16, ClampedRoundingHoldsAtTheRangeEnds)
{
    struct Case { double in; int16_t out; } cases[] = {
        {2.5, 2}, {-1.5, -2}, {32767.5, 32767}, {40000, 32767}, {1e30, 32767}, {-32768.5, -32768}, {-40000, -32768},
    };
    for (auto c : cases)
        EXPECT_EQ(RoundToInt16Clamped(c.in), c.out) << c.in;
}

TEST(Int16, TextToInt16)
{
    // Fractions in text follow the same tie rule, and &HFFFF is taken as a 16-bit pattern, hence
    // -1 and not 65535.
    struct Case { const wchar_t* in; int16_t out; } cases[] = {
        {L"0", 0}, {L" 12 ", 12}, {L"-3", -3}, {L"+4", 4},
        {L"2.5", 2}, {L"3.5", 4}, {L"1e2", 100}, {L"&H10", 16}, {L"&HFFFF", -1},
    };
    for (auto c : cases)
        EXPECT_EQ(TextToInt16(c.in), c.out) << c.in;
    for (const wchar_t* bad : {L"", L"abc", L"1a", L"--1", L"."})
        EXPECT_EQ(ErrorNumberOf([&] { (void)TextToInt16(bad); }), errTypeMismatch) << bad;
    EXPECT_EQ(ErrorNumberOf([] { (void)TextToInt16(L"40000"); }), errOverflow);
}
