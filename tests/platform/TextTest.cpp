// ANSI conversion under the Japanese code page.
#include "platform/Text.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace platform;

TEST(Text, RunsUnderTheJapaneseCodePage) { EXPECT_EQ(GetACP(), 932u); }

TEST(Text, JapaneseRoundTripsThroughShiftJis)
{
    std::wstring text = L"お気に入り\\News";
    std::string bytes = ToAnsi(text);
    EXPECT_EQ(bytes.size(), 15u); // five double-byte characters and five single-byte ones
    EXPECT_EQ(bytes.substr(0, 2), std::string("\x82\xa8"));
    EXPECT_EQ(FromAnsi(bytes), text);
}

TEST(Text, TrimAndReplace)
{
    EXPECT_EQ(TrimSpaces(L"  a b  "), L"a b");
    EXPECT_EQ(TrimSpaces(L"   "), L"");
    EXPECT_EQ(ReplaceAll(L"a.url.url", L".url", L""), L"a");
}
