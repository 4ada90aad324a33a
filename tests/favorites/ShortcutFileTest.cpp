// The shortcut name rules and the icon-library test, as plain text rules.
#include "favorites/ShortcutFile.h"

#include <gtest/gtest.h>

namespace {

struct LibraryCase {
    const wchar_t* path;
    bool library;
};

TEST(ShortcutFile, OnlyAFileNameEndingInDllIsAnIconLibrary)
{
    // Letter case is ignored, but the dot is required and the ending must close the whole path:
    // ".dll" counts, "dll" does not, and neither does a ".dll" inside a folder name or before "
    // tips.url.ico".
    const LibraryCase cases[] = {
        {L"C:\\windows\\system32\\shell32.dll", true},
        {L"C:\\WINDOWS\\SYSTEM32\\SHELL32.DLL", true},
        {L"D:\\lib\\icons.Dll", true},
        {L"C:\\prog\\Temp\\x.dll tips.url.ico", false},
        {L"C:\\a.dll\\icon.ico", false},
        {L"C:\\icons\\dll", false},
        {L".dll", true},
        {L"dll", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(favorites::IsIconLibrary(c.path), c.library) << testing::PrintToString(std::wstring(c.path));
}

} // namespace
