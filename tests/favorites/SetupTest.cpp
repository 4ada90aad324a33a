// Setting up the store: the temporary folder beside the program, the icon-library paths, the folder names.
#include "favorites/CFavorites_.h"

#include "platform/App.h"
#include "platform/Error.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

using favorites::CFavorites_;

namespace {

// Without a backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole text comes
// back. "C:\Windows\system32" gives "system32".
std::wstring LastPart(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

void RemoveTemp()
{
    // A folder that is already gone is no error here. Other errors are swallowed too, so a test
    // that needs the folder absent has to check that itself.
    std::error_code ignored;
    std::filesystem::remove_all(CFavorites_::TempFolderPath(), ignored);
}

bool IsFolder(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    // The comparison with INVALID_FILE_ATTRIBUTES has to be there because that value has every bit
    // set, so a missing path would otherwise pass as a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TEST(Setup, TemporaryFolderLiesBesideTheProgram)
{
    EXPECT_EQ(CFavorites_::TempFolderPath(), platform::ProgramFolder() + L"\\Temp");
}

TEST(Setup, CreatesMissingTemporaryFolder)
{
    RemoveTemp();
    ASSERT_FALSE(IsFolder(CFavorites_::TempFolderPath()));
    CFavorites_ store;
    EXPECT_TRUE(IsFolder(CFavorites_::TempFolderPath()));
}

TEST(Setup, LeavesExistingTemporaryFolderAndFilesAlone)
{
    RemoveTemp();
    std::filesystem::create_directories(CFavorites_::TempFolderPath() + L"\\sub");
    const std::wstring kept = CFavorites_::TempFolderPath() + L"\\ニュース.url.ico";
    testsupport::WriteBytes(kept, "icon bytes");
    {
        // Both stores are built and destroyed before the checks, so construction over an existing
        // folder and destruction are covered together.
        CFavorites_ first;
        CFavorites_ second;
    }
    EXPECT_EQ(testsupport::ReadBytes(kept), "icon bytes");
    EXPECT_TRUE(IsFolder(CFavorites_::TempFolderPath() + L"\\sub"));
}

TEST(Setup, FileInThePlaceOfTheTemporaryFolderStopsTheCreation)
{
    RemoveTemp();
    testsupport::WriteBytes(CFavorites_::TempFolderPath(), "not a folder");
    EXPECT_THROW(CFavorites_ store, platform::Error);
    // The blocking file must go, or the next test that builds a store would meet the same
    // exception.
    DeleteFileW(CFavorites_::TempFolderPath().c_str());
}

TEST(Setup, IconLibrariesLieOnTheWindowsFoldersDrive)
{
    struct Case {
        const wchar_t* windows;
        const wchar_t* system;
        const wchar_t* libraries;
    };
    const Case cases[] = {
        {L"D:\\WINNT", L"system32", L"D:\\WINNT\\system32\\"},
        {L"C:\\windows", L"system32", L"C:\\windows\\system32\\"},
        {L"e:\\Win", L"SYSTEM", L"e:\\Win\\SYSTEM\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFavorites_::IconLibraryFolder(c.windows, c.system), c.libraries);
}

TEST(Setup, IconLibrariesFromTheFolderNames)
{
    wchar_t windows[MAX_PATH] = {};
    wchar_t system[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    // Only the last part of each real folder is used, behind a fixed drive: "C:\Windows" and
    // "C:\Windows\system32" give "C:\Windows\system32\". Windows on drive C is therefore a
    // precondition.
    const std::wstring folder = L"C:\\" + LastPart(windows) + L"\\" + LastPart(system) + L"\\";

    CFavorites_ store;
    EXPECT_EQ(store.Shell32DLL(), folder + L"shell32.dll");
    EXPECT_EQ(store.URLDLL(), folder + L"url.dll");
    // Equal text alone would not show that the library is really there.
    EXPECT_NE(GetFileAttributesW(store.Shell32DLL().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Setup, FolderNamesAreConstants)
{
    CFavorites_ one;
    CFavorites_ two;
    EXPECT_EQ(one.TempFolder(), L"Temp");
    EXPECT_EQ(two.TempFolder(), L"Temp");
    EXPECT_EQ(one.SaveFolder(), L"SavedIEIcon");
    EXPECT_EQ(two.SaveFolder(), L"SavedIEIcon");
}
