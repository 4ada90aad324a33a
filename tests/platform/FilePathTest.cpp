// Which paths the system takes as they stand, and the "\\?\" form that keeps every element of the others.
#include "platform/FilePath.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Table rows drive one parameterized test that asks whether a path can go to the system as written
// and what SystemPath makes of it; a separate test covers the helpers that resolve steps and take
// the prefix off.
struct PathCase {
    const char* name;
    std::wstring path;
    bool taken;
    std::wstring system; // what SystemPath gives
};

// GoogleTest finds this through the argument's namespace, so it must stay beside PathCase; a
// failure then shows the row's name.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Rows marked taken come back unchanged. The others get the prefix, after which the system
// resolves no steps, so SystemPath has to do it first: "x\..\.\t." becomes "t.", its dot kept.
const PathCase kPathCases[] = {
    {"Plain", L"C:\\fav\\a.url", true, L"C:\\fav\\a.url"},
    {"DotDotStepStaysForTheSystem", L"C:\\fav\\..\\SavedIEIcon", true, L"C:\\fav\\..\\SavedIEIcon"},
    {"FinalDot", L"C:\\fav\\t.url.", false, L"\\\\?\\C:\\fav\\t.url."},
    {"FinalBlank", L"C:\\fav\\t.url ", false, L"\\\\?\\C:\\fav\\t.url "},
    {"FolderWithAFinalDot", L"C:\\fav\\Sub.\\x.url", false, L"\\\\?\\C:\\fav\\Sub.\\x.url"},
    {"StepsResolvedElementsKept", L"C:\\fav\\x\\..\\.\\t.", false, L"\\\\?\\C:\\fav\\t."},
    {"Share", L"\\\\server\\share\\t.url.", false, L"\\\\?\\UNC\\server\\share\\t.url."},
    {"AlreadyLiteral", L"\\\\?\\C:\\fav\\t.url.", true, L"\\\\?\\C:\\fav\\t.url."},
    {"Japanese", L"C:\\お気に入り\\ニュース.url", true, L"C:\\お気に入り\\ニュース.url"},
};

class SystemPathRule : public ::testing::TestWithParam<PathCase> { };

TEST_P(SystemPathRule, KeepsEveryElementAsWritten)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(platform::TakenAsItStands(c.path), c.taken);
    EXPECT_EQ(platform::SystemPath(c.path), c.system);
}

// The row's name becomes part of the test's name, so it has to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(FilePath, SystemPathRule, ::testing::ValuesIn(kPathCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilePath, ResolvedPathKeepsAFinalDotAndThePrefixComesOff)
{
    EXPECT_EQ(platform::WithoutLiteralPrefix(L"\\\\?\\C:\\T~1.URL"), L"C:\\T~1.URL");
    EXPECT_EQ(platform::WithoutLiteralPrefix(L"\\\\?\\UNC\\server\\share\\T~1.URL"), L"\\\\server\\share\\T~1.URL");
    EXPECT_EQ(platform::ResolvedPath(L"C:\\fav\\x\\..\\t.url."), L"C:\\fav\\t.url.");
    EXPECT_EQ(platform::ResolvedPath(L"C:\\fav\\x\\..\\t.url"), L"C:\\fav\\t.url");
}

} // namespace
