// Saving a favorite's icon, keeping its old keys and restoring them, over real shortcut files and a local server.
#include "favorites/CFavorites_.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/FavoritesRedirect.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"
#include "support/ShortcutLines.h"
#include "support/StoreAccess.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

using favorites::CFavorites_;
using favorites::CFavoritesTestAccess;
using favorites::FavoriteData;
using testsupport::HttpServer;
using testsupport::CarriesInfo;
using testsupport::ReadBytes;
using testsupport::ShowBytes;
using testsupport::TempTree;

namespace {

// A 16 x 16, 32-bit icon file of one blue; the shade tells the copies apart.
std::string IconBytes(uint8_t shade) { return testsupport::SolidIconBytes(0, 0, shade); }

// Any attributes count, so a folder passes as well as a file. That lets the tests use it for save
// folders too. A path that cannot be queried for another reason also reads as absent.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The names of the files in a folder, also one deeper than MAX_PATH; none when it is missing.
std::vector<std::wstring> FilesIn(const std::wstring& folder)
{
    // Stays empty both for a missing folder and for one without files, so a caller that must tell
    // the two apart also has to ask Exists.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        // The entries "." and ".." carry the directory attribute too, so this one test drops them
        // along with real subfolders.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

// The texts of the log's entries, the header record left out.
std::vector<std::wstring> LogEntries()
{
    // The order of the log is kept, since tests address entries[0] and entries[1]. Each text is
    // converted from the ANSI code page and trimmed, so that a report can be matched from its very
    // first character.
    std::vector<std::wstring> entries;
    for (const std::string& text : testsupport::DebugLogTexts())
        entries.push_back(platform::TrimSpaces(platform::FromAnsi(text)));
    return entries;
}

// A case's text as a test name.
std::string CaseName(std::string name)
{
    // GoogleTest accepts only letters, digits and underscores in the name of a parameterized test.
    // "stored as -1" becomes "stored_as__1". Two case texts that differ only in punctuation would
    // end up with the same name, which the framework rejects. The cast keeps a negative char out
    // of isalnum, where it would be undefined behaviour.
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// A Favorites folder with a subfolder, its mirrored save folder, and the shell pointed at it.
class SaveRestore : public ::testing::Test {
protected:
    // The log and the store's temp folder are not part of the test's own tree, so what an earlier
    // test left there has to go first. Otherwise the exact counts of log entries would be off, and
    // a fetched icon could meet a file that already holds its name.
    void SetUp() override
    {
        testsupport::ClearDebugLog();
        testsupport::RemoveFilesOf(CFavorites_::TempFolderPath());
        // Both halves of the mirror are made: a shortcut in Favorites\日本 has its saved icon in
        // SavedIEIcon\日本. Tests about a missing save folder use other subfolders.
        tree.MakeFolder(L"Favorites\\日本");
        tree.MakeFolder(L"SavedIEIcon\\日本");
    }
    void TearDown() override
    {
        testsupport::ClearDebugLog();
    }

    // The record as the reading leaves it for a shortcut in the subfolder.
    FavoriteData Record(const std::wstring& iconFile) const
    {
        // sFileName is not set here, so for these records the store has only the favorite's name
        // and subfolder to find the shortcut by. Records that carry a file name come from
        // GetFavorites in the tests that need them.
        FavoriteData tFav;
        tFav.sFavoriteName = kName;
        tFav.sSubFolder = L"\\日本";
        tFav.sIconFile = iconFile;
        return tFav;
    }
    std::wstring Shortcut() const { return tree.Path(L"Favorites\\日本\\" + kName + L".url"); }
    std::wstring WriteShortcut(std::initializer_list<std::wstring_view> lines) const
    {
        return tree.WriteUrl(L"Favorites\\日本\\" + kName + L".url", lines);
    }
    // The saved copy's path exactly as the store builds it, "\..\" step included.
    std::wstring SavedCopy() const { return favorites + L"\\..\\SavedIEIcon\\日本\\" + kName + L".ico"; }
    // Reads through the store's own reader, so a test sees a value as the program would, not as
    // the raw bytes of the line. The default is a text that no test writes as a value, which keeps
    // a missing key apart from an empty one.
    std::wstring Key(const std::wstring& key, const std::wstring& sDefault = L"<none>")
    {
        return CFavoritesTestAccess::ReadIconIni(store, Shortcut(), key, sDefault);
    }
    // The file goes into a folder of its own, away from the save folder, so the source and the
    // destination of a save differ unless a test makes them equal.
    std::wstring Chosen(const std::wstring& name, uint8_t shade) const
    {
        return tree.WriteRaw(L"chosen\\" + name, IconBytes(shade));
    }

    // After a refused save: the saved copy and the shortcut hold the bytes they held, the record still names its
    // source, and one report with the error's number was written; that report's text.
    std::wstring ExpectRefusedUnchanged(const FavoriteData& tFav, const std::wstring& source,
                                        const std::string& copyBytes, const std::string& shortcutBytes,
                                        const std::wstring& number) const
    {
        // The checks are EXPECT and not ASSERT because a fatal assertion can only be used in a
        // function that returns void, and this one hands back the report's text.
        EXPECT_EQ(ReadBytes(SavedCopy()), copyBytes);
        EXPECT_EQ(ReadBytes(Shortcut()), shortcutBytes);
        EXPECT_EQ(tFav.sIconFile, source);
        const auto entries = LogEntries();
        EXPECT_EQ(entries.size(), 1u);
        // Without this return a missing report would turn a failed expectation into an access past
        // the end of the vector.
        if (entries.empty())
            return L"";
        // rfind with position 0 can match only at the start, so this tests a prefix. The rest of
        // the report, such as the path it names, is left to the caller.
        EXPECT_EQ(entries[0].rfind(L"CFavorites_ - SaveIcon 関数でエラー発生（" + number + L"）", 0), 0u) << entries[0];
        return entries[0];
    }

    // The order of these members matters, since they are initialized from top to bottom: favorites
    // needs tree, and redirect needs favorites. Destruction runs the other way, so the store and
    // the redirect are gone before the tree is.
    const std::wstring kName = L"ニュース";
    TempTree tree;
    const std::wstring favorites = tree.Path(L"Favorites");
    testsupport::FavoritesRedirect redirect{favorites};
    CFavorites_ store;
};

// The first save moves the shortcut's icon keys into the kept keys, and the second must find them
// there and leave them. If it kept again, the web address would be lost and OriginalIcon would
// name the saved copy.
TEST_F(SaveRestore, FirstAndSecondSaveOfAWebIcon)
{
    WriteShortcut({L"URL=http://127.0.0.1/news/", L"IconFile=http://127.0.0.1/favicon.ico", L"IconIndex=1"});
    const std::wstring fetched = tree.WriteRaw(L"fetched\\" + kName + L".url.ico", IconBytes(0x11));

    FavoriteData tFav = Record(fetched);
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    EXPECT_EQ(ReadBytes(SavedCopy()), IconBytes(0x11));
    EXPECT_EQ(Key(L"OriginalIcon"), L"http://127.0.0.1/favicon.ico");
    EXPECT_EQ(Key(L"OriginalIndex"), L"1");
    // The shortcut holds the path with its "\..\" step, in the same spelling the record gets, so
    // later comparisons of the two texts hold.
    EXPECT_EQ(Key(L"IconFile"), SavedCopy());
    EXPECT_EQ(Key(L"IconIndex"), L"0");
    EXPECT_EQ(tFav.sIconFile, SavedCopy());

    // The record now names a new source, while the shortcut still names the saved copy from the
    // first save. The same file is replaced, from shade 0x11 to 0x22, and no numbered second copy
    // appears.
    tFav.sIconFile = Chosen(L"other.ico", 0x22);
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    EXPECT_EQ(ReadBytes(SavedCopy()), IconBytes(0x22));
    EXPECT_EQ(Key(L"OriginalIcon"), L"http://127.0.0.1/favicon.ico");
    EXPECT_EQ(Key(L"OriginalIndex"), L"1");
    EXPECT_EQ(Key(L"IconFile"), SavedCopy());
    EXPECT_EQ(tFav.sIconFile, SavedCopy());
    EXPECT_TRUE(LogEntries().empty());
}

// A record read back after a save names the saved copy itself. Saving it again must still write
// the icon keys, although there is nothing to copy.
TEST_F(SaveRestore, SourceThatIsTheDestinationIsNotCopied)
{
    WriteShortcut({L"URL=http://127.0.0.1/"});
    // This path has no "\..\" step, but it leads to the same file as SavedCopy.
    tree.WriteRaw(L"SavedIEIcon\\日本\\" + kName + L".ico", IconBytes(0x33));
    FavoriteData tFav = Record(SavedCopy());
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    EXPECT_EQ(ReadBytes(SavedCopy()), IconBytes(0x33));
    EXPECT_EQ(Key(L"IconFile"), SavedCopy());
    EXPECT_EQ(Key(L"IconIndex"), L"0");

    // Equal texts copy nothing at all, so not even a missing file is noticed.
    DeleteFileW(SavedCopy().c_str());
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    EXPECT_FALSE(Exists(SavedCopy()));
    EXPECT_TRUE(LogEntries().empty());
}

// Here the two paths differ as texts but lead to one file, so a comparison of texts alone would
// let the store copy the file onto itself. The content has to survive, and both the record and the
// shortcut end with the store's own spelling.
TEST_F(SaveRestore, ChoosingTheSavedCopyUnderAnotherSpellingLeavesItIntact)
{
    WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico", L"IconIndex=0"});
    tree.WriteRaw(L"SavedIEIcon\\日本\\" + kName + L".ico", IconBytes(0x44));
    // As the file dialog gives it: no "\..\" step, and the case as the user typed it.
    FavoriteData tFav = Record(tree.Path(L"SAVEDIEICON\\日本\\" + kName + L".ICO"));
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    EXPECT_EQ(ReadBytes(SavedCopy()), IconBytes(0x44));
    EXPECT_EQ(Key(L"IconFile"), SavedCopy());
    EXPECT_EQ(Key(L"OriginalIcon"), L"C:\\old.ico");
    EXPECT_EQ(tFav.sIconFile, SavedCopy());
    EXPECT_TRUE(LogEntries().empty());
}

// A copy over a file of the save folder that no shortcut names writes the kept keys before it and the icon's keys
// after it; the shortcut ends as a save into an empty folder leaves it, and no file is left beside it.
TEST_F(SaveRestore, SaveOverAStrayFileEndsAsASaveIntoAnEmptyFolder)
{
    // The first pass runs with no file in the save folder and only supplies the expected bytes.
    WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico", L"IconIndex=3"});
    FavoriteData fresh = Record(Chosen(L"a.ico", 0x45));
    ASSERT_TRUE(store.SaveIcon(favorites, fresh));
    const std::string expected = ReadBytes(Shortcut());

    // Writing the shortcut anew drops the kept keys of the first pass, so the second save starts
    // from the same text. The only difference is the stray file with shade 0x46 in the place of
    // the copy.
    WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico", L"IconIndex=3"});
    tree.WriteRaw(L"SavedIEIcon\\日本\\" + kName + L".ico", IconBytes(0x46));
    FavoriteData tFav = Record(Chosen(L"a.ico", 0x45));
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    // Comparing whole files also pins the order of the keys, which separate reads of each key
    // would not show.
    EXPECT_EQ(ReadBytes(Shortcut()), expected);
    EXPECT_EQ(ReadBytes(SavedCopy()), IconBytes(0x45));
    EXPECT_EQ(Key(L"OriginalIcon"), L"C:\\old.ico");
    EXPECT_EQ(Key(L"IconFile"), SavedCopy());
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(tree.Path(L"Favorites\\日本\\*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // Collects folders too, unlike FilesIn, so the expected count includes the two dot entries. A
    // temporary file left by the save would make it four.
    std::vector<std::wstring> names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_EQ(names.size(), 3u); // ".", ".." and the shortcut
    EXPECT_TRUE(LogEntries().empty());
}

// A shortcut without an icon has nothing to keep, yet that fact must be remembered. Empty kept
// keys record it, and a restore then returns to "no icon" rather than to the first icon that was
// chosen.
TEST_F(SaveRestore, WithoutIconFileSavedThriceThenRestoredToNoIconOfItsOwn)
{
    WriteShortcut({L"URL=http://127.0.0.1/"});
    FavoriteData tFav = Record(Chosen(L"a.ico", 0x55));
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    // Kept empty, and the kept keys written before the new ones.
    const std::string first = ReadBytes(Shortcut());
    // Searches the raw bytes, as the test is about the order and the exact form of the lines. The
    // kept keys come first in the file, then IconFile, then IconIndex.
    const size_t keptAt = first.find("OriginalIcon=\r\nOriginalIndex=\r\n");
    ASSERT_NE(keptAt, std::string::npos) << first;
    // The searched texts do not occur inside the kept lines: "OriginalIcon=" does not contain
    // "IconFile=", and "OriginalIndex=" does not contain "IconIndex=". The positions found are
    // therefore those of the real keys.
    EXPECT_LT(keptAt, first.find("IconFile="));
    EXPECT_LT(first.find("IconFile="), first.find("IconIndex=0"));

    // The empty kept icon is the shortcut's own: later saves leave it.
    for (uint8_t shade : {uint8_t{0x66}, uint8_t{0x67}}) {
        // The shade is printed as a number, so the files are b102.ico for 0x66 and b103.ico for
        // 0x67.
        tFav.sIconFile = Chosen(L"b" + std::to_wstring(shade) + L".ico", shade);
        ASSERT_TRUE(store.SaveIcon(favorites, tFav));
        const std::string file = ReadBytes(Shortcut());
        EXPECT_NE(file.find("OriginalIcon=\r\nOriginalIndex=\r\n"), std::string::npos) << file;
        EXPECT_EQ(ReadBytes(SavedCopy()), IconBytes(shade));
    }

    // RestoreIcon is given no folder, unlike the saves. This precondition shows that the
    // redirected shell folder is the one in the test's tree, so the restore works on the test's
    // shortcut.
    ASSERT_EQ(store.GetFavoritesFolder(), favorites);
    const platform::PicturePtr shown = tFav.pBefore;
    // A number that neither the save nor the restore would produce here, so the 0 expected below
    // can only come from the restore.
    tFav.iIconIndex = 9;
    ASSERT_TRUE(store.RestoreIcon(tFav));
    // No icon of its own again: empty keys, and the default icon in the record, as the reading gives it.
    EXPECT_EQ(tFav.sIconFile, store.URLDLL());
    EXPECT_EQ(tFav.iIconIndex, 0);
    EXPECT_EQ(tFav.pBefore, shown);
    const std::string restored = ReadBytes(Shortcut());
    // The line break directly after the equals sign proves that the key is present with an empty
    // value. A search for "IconFile=" alone would also match a path.
    EXPECT_NE(restored.find("IconFile=\r\n"), std::string::npos) << restored;
    EXPECT_NE(restored.find("IconIndex=\r\n"), std::string::npos) << restored;
    EXPECT_NE(restored.find("OriginalIcon=\r\nOriginalIndex=\r\n"), std::string::npos) << restored;

    // And a save after the restore still keeps the empty original.
    tFav.sIconFile = Chosen(L"c.ico", 0x68);
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    EXPECT_NE(ReadBytes(Shortcut()).find("OriginalIcon=\r\nOriginalIndex=\r\n"), std::string::npos);
    EXPECT_TRUE(LogEntries().empty());
}

// One shortcut before a save and what the save must keep from it. The lines are put below the URL
// line in the order given, and the two kept values are compared with the raw text of the file.
struct KeepCase {
    const char* name;
    std::vector<std::wstring> lines;
    std::wstring keptIcon;
    std::wstring keptIndex;
};

class KeepingRule : public SaveRestore, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepingRule, AppliesAtEverySaveWhileNothingIsKept)
{
    const KeepCase& c = GetParam();
    // The section is put together by hand so that blanks, tabs and remarks inside the values reach
    // the file as the case states them.
    std::wstring text = L"[InternetShortcut]\r\nURL=http://127.0.0.1/\r\n";
    for (const auto& line : c.lines)
        text += line + L"\r\n";
    tree.WriteText(L"Favorites\\日本\\" + kName + L".url", text);

    // An icon library is used because SaveIconDLL makes no copy, so the cases turn on the keys
    // alone.
    FavoriteData tFav = Record(store.Shell32DLL());
    tFav.iIconIndex = 35;
    ASSERT_TRUE(store.SaveIconDLL(favorites, tFav));
    const std::string file = ReadBytes(Shortcut());
    // The raw bytes are searched and not Key, since the reader cuts a value at ";" or a tab and
    // would hide whether a remark was kept. The line break at the end pins the end of the value:
    // "C:\a.ico" would not pass for "C:\a.ico ;remark".
    EXPECT_NE(file.find(testsupport::ToCp932(L"OriginalIcon=" + c.keptIcon + L"\r\n")), std::string::npos) << file;
    EXPECT_NE(file.find(testsupport::ToCp932(L"OriginalIndex=" + c.keptIndex + L"\r\n")), std::string::npos) << file;
    EXPECT_EQ(Key(L"IconFile"), store.Shell32DLL());
    EXPECT_EQ(Key(L"IconIndex"), L"35");
}

// What decides is the kept icon. An empty OriginalIcon counts as kept, so OriginalIndex=7 stays;
// OriginalIcon=-1 counts as nothing kept, so both keys are replaced and the 7 gives way to the 2
// of IconIndex. Absent icon keys are kept as empty values. An IconFile that is itself "-1" is kept
// as that text, with its index 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeepingRule,
    ::testing::Values(
        KeepCase{"absent", {L"IconFile=C:\\a.ico", L"IconIndex=2"}, L"C:\\a.ico", L"2"},
        KeepCase{"kept empty stays", {L"OriginalIcon=", L"OriginalIndex=7", L"IconFile=C:\\a.ico", L"IconIndex=2"}, L"",
                 L"7"},
        KeepCase{"stored as -1", {L"OriginalIcon=-1", L"OriginalIndex=7", L"IconFile=C:\\a.ico", L"IconIndex=2"},
                 L"C:\\a.ico", L"2"},
        KeepCase{"kept already", {L"OriginalIcon=C:\\kept.ico", L"OriginalIndex=7", L"IconFile=C:\\a.ico"},
                 L"C:\\kept.ico", L"7"},
        KeepCase{"no icon keys at all", {}, L"", L""},
        KeepCase{"remark and tab kept", {L"IconFile=C:\\a.ico ;remark", L"IconIndex= 4\tremark"},
                 L"C:\\a.ico ;remark", L" 4\tremark"},
        KeepCase{"IconFile itself -1", {L"IconFile=-1", L"IconIndex=3"}, L"-1", L"3"}),
    [](const auto& info) { return CaseName(info.param.name); });

// A save keeps "IconFile" and "IconIndex" as the very bytes of their values, and a restore writes those bytes
// back: the restored lines are the lines before the first change.
TEST_F(SaveRestore, KeptIconKeysComeBackByteForByte)
{
    // The values are byte strings, not wide ones, because a case may hold bytes that have no exact
    // wide form in the current code page.
    struct Case {
        const char* what;
        std::string iconFile;
        std::string iconIndex;
    };
    // Nothing listens on the port, so the restore finds the site unreachable. It still succeeds
    // and writes the kept keys, which is all this test needs, and no server has to run.
    const std::string address = HttpServer::ClosedPortUrl("/favicon.ico");
    std::string longAddress = HttpServer::ClosedPortUrl("/");
    // The filler makes up the difference to 300 bytes: the address so far, then 300 minus its
    // length minus 4 letters, then the 4 bytes of ".ico".
    longAddress += std::string(300 - longAddress.size() - 4, 'a') + ".ico";
    const std::string cp1251 = HttpServer::ClosedPortUrl("/\xef\xf0\xe8\xec\xe5\xf0.ico"); // "пример"
    // A precondition of the last case: these bytes must not survive the way to wide text and back.
    // If they did, a save that converts the value would pass as well, and the case would prove
    // nothing.
    ASSERT_NE(platform::ToAnsi(platform::FromAnsi(cp1251)), cp1251);
    const Case cases[] = {
        {"a 300-byte web address", longAddress, "1"},
        {"a remark and a tab inside the values", address + ";jsessionid=0A1B\tx", "2;r\t3"},
        {"blanks around the values", " \t" + address + " \t ", " 4 "},
        {"bytes of code page 1251", cp1251, "5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FavoriteData tFav = Record(store.Shell32DLL());
        // Each case works on a shortcut of its own, ニュース0.url to ニュース3.url.
        tFav.sFavoriteName = kName + std::to_wstring(n++);
        tFav.iIconIndex = 35;
        // HotKey stands below the icon keys on purpose. It shows that a save rewrites the two icon
        // lines where they stand and puts the kept keys at the end of the file.
        const std::string before = "[InternetShortcut]\r\nURL=http://127.0.0.1/\r\nIconFile=" + c.iconFile +
                                   "\r\nIconIndex=" + c.iconIndex + "\r\nHotKey=0\r\n";
        const std::wstring shortcut = tree.WriteRaw(L"Favorites\\日本\\" + tFav.sFavoriteName + L".url", before);
        const std::string kept = "OriginalIcon=" + c.iconFile + "\r\nOriginalIndex=" + c.iconIndex + "\r\n";

        ASSERT_TRUE(store.SaveIconDLL(favorites, tFav));
        const std::string saved = "[InternetShortcut]\r\nURL=http://127.0.0.1/\r\nIconFile=" +
                                  platform::ToAnsi(store.Shell32DLL()) + "\r\nIconIndex=35\r\nHotKey=0\r\n";
        EXPECT_EQ(ShowBytes(ReadBytes(shortcut)), ShowBytes(saved + kept));
        EXPECT_TRUE(store.RestoreIcon(tFav));
        // The restored file is not quite the first one: the icon lines are back, but the kept keys
        // stay behind at the end.
        EXPECT_EQ(ShowBytes(ReadBytes(shortcut)), ShowBytes(before + kept));
    }
}

// A library is only pointed at, so the save folder stays empty. This sets SaveIconDLL apart from
// SaveIcon, which copies its source.
TEST_F(SaveRestore, SaveIconDllPointsAtTheLibraryAndMakesNoFile)
{
    WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=http://127.0.0.1/favicon.ico", L"IconIndex=1"});
    FavoriteData tFav = Record(store.Shell32DLL());
    tFav.iIconIndex = 35;
    ASSERT_TRUE(store.SaveIconDLL(favorites, tFav));
    EXPECT_EQ(Key(L"IconFile"), store.Shell32DLL());
    EXPECT_EQ(Key(L"IconIndex"), L"35");
    EXPECT_EQ(Key(L"OriginalIcon"), L"http://127.0.0.1/favicon.ico");
    EXPECT_EQ(tFav.sIconFile, store.Shell32DLL());
    EXPECT_FALSE(Exists(SavedCopy()));

    // A negative number must be written with its sign. The second save finds the kept keys in
    // place, so OriginalIndex remains 1 and does not become the 35 of the first save.
    tFav.iIconIndex = -3;
    ASSERT_TRUE(store.SaveIconDLL(favorites, tFav));
    EXPECT_EQ(Key(L"IconIndex"), L"-3");
    EXPECT_EQ(Key(L"OriginalIndex"), L"1");
}

TEST_F(SaveRestore, MissingSourceFileIsReportedAndWritesNothing)
{
    const std::wstring path = WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico"});
    const std::string before = ReadBytes(path);
    // The folder is made but not the file, so the error is about the file alone.
    tree.MakeFolder(L"chosen");
    FavoriteData tFav = Record(tree.Path(L"chosen\\無い.ico"));
    EXPECT_FALSE(store.SaveIcon(favorites, tFav));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(tFav.sIconFile, tree.Path(L"chosen\\無い.ico"));
    EXPECT_FALSE(Exists(SavedCopy()));
    const auto entries = LogEntries();
    // A failed copy leaves two entries: the report with the error's number, and then a hint that
    // the path may be too long. The order is part of the check.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].rfind(L"CFavorites_ - SaveIcon 関数でエラー発生（53）", 0), 0u) << entries[0];
    EXPECT_TRUE(CarriesInfo(entries[0], SavedCopy()));
    EXPECT_EQ(entries[1], L"パス名が長すぎる可能性があります");
}

TEST_F(SaveRestore, MissingSaveSubfolderIsMadeOneLevelOnly)
{
    // Gives Favorites\新 a deeper folder, while SavedIEIcon has no 新 at all. The first save is
    // therefore one level short.
    tree.WriteUrl(L"Favorites\\新\\深い\\a.url", {L"URL=http://127.0.0.1/"});
    FavoriteData tFav = Record(Chosen(L"a.ico", 0x12));
    tFav.sFavoriteName = L"a";
    tFav.sSubFolder = L"\\新";
    tree.WriteUrl(L"Favorites\\新\\a.url", {L"URL=http://127.0.0.1/"});
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    EXPECT_EQ(ReadBytes(tree.Path(L"SavedIEIcon\\新\\a.ico")), IconBytes(0x12));

    // Now both 深い and もっと are missing below SavedIEIcon\新. The shortcut itself is written next, so
    // the refusal comes from the save folder and not from a missing shortcut.
    tFav.sSubFolder = L"\\新\\深い\\もっと";
    tree.WriteUrl(L"Favorites\\新\\深い\\もっと\\a.url", {L"URL=http://127.0.0.1/"});
    EXPECT_FALSE(store.SaveIcon(favorites, tFav));
    // The upper of the two missing levels must not be made either, so a refused save leaves no
    // half-built path.
    EXPECT_FALSE(Exists(tree.Path(L"SavedIEIcon\\新\\深い")));
}

// The copy is refused by the destination and not by the source, and the keys must not have been
// written by then. Otherwise the shortcut would name an icon that was not saved.
TEST_F(SaveRestore, ReadOnlySavedCopyIsNotReplaced)
{
    const std::wstring path = WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico"});
    const std::string before = ReadBytes(path);
    tree.WriteRaw(L"SavedIEIcon\\日本\\" + kName + L".ico", IconBytes(0x21));
    testsupport::SetReadOnly(SavedCopy(), true);
    FavoriteData tFav = Record(Chosen(L"a.ico", 0x31));
    // Held apart from the record, because a successful save overwrites sIconFile and the check
    // needs the value from before the call.
    const std::wstring source = tFav.sIconFile;
    EXPECT_FALSE(store.SaveIcon(favorites, tFav));
    testsupport::SetReadOnly(SavedCopy(), false);
    EXPECT_TRUE(CarriesInfo(ExpectRefusedUnchanged(tFav, source, IconBytes(0x21), before, L"70"), SavedCopy()));
}

// A file that is no picture, such as a page that a site answered in its icon's place, never replaces a saved copy:
// the save is refused with one report and the saved copy and the shortcut stay byte for byte.
TEST_F(SaveRestore, SourceThatIsNoPictureIsRefusedAndChangesNothing)
{
    const std::wstring path = WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=" + SavedCopy()});
    const std::string before = ReadBytes(path);
    tree.WriteRaw(L"SavedIEIcon\\日本\\" + kName + L".ico", IconBytes(0x41));
    // The cut icon ends before its pixels: the header of an icon file takes 6 bytes and an image
    // entry 16, so 30 bytes reach only into the image's own header. It looks like an icon at its
    // start, unlike the other two sources.
    const std::pair<const char*, std::string> sources[] = {
        {"an HTML page", "<html><head><title>Sign in</title></head><body>Wi-Fi</body></html>"},
        {"an empty file", ""},
        {"an icon cut short", IconBytes(0x51).substr(0, 30)},
    };
    for (const auto& [what, bytes] : sources) {
        SCOPED_TRACE(what);
        // ExpectRefusedUnchanged wants exactly one entry, so the report of the previous source has
        // to be cleared first.
        testsupport::ClearDebugLog();
        FavoriteData tFav = Record(tree.WriteRaw(L"fetched\\" + kName + L".ico", bytes));
        const std::wstring source = tFav.sIconFile;
        EXPECT_FALSE(store.SaveIcon(favorites, tFav));
        (void)ExpectRefusedUnchanged(tFav, source, IconBytes(0x41), before, L"481");
    }
}

// A read-only shortcut takes no key: each command answers false with one report, and the shortcut, the record and
// the save folder stay as they were.
TEST_F(SaveRestore, ReadOnlyShortcutRefusesEachCommandWithOneReport)
{
    // The kept icon is a library and not a web address, so the restore has nothing to fetch and
    // gets as far as writing the keys.
    const std::wstring path = WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico", L"IconIndex=2",
                                             L"OriginalIcon=" + store.URLDLL(), L"OriginalIndex=3"});
    const std::string before = ReadBytes(path);
    testsupport::SetReadOnly(path, true);
    // Lambdas without captures turn into plain function pointers, which gives the three commands
    // one signature. RestoreIcon takes no folder, so its lambda ignores that argument.
    struct Command {
        const char* where;
        std::wstring iconFile;
        bool (*run)(CFavorites_&, const std::wstring&, FavoriteData&);
    } const commands[] = {
        {"CFavorites_ - SaveIcon", Chosen(L"a.ico", 0x77),
         [](CFavorites_& s, const std::wstring& fav, FavoriteData& r) { return s.SaveIcon(fav, r); }},
        {"CFavorites_ - SaveIconDLL", store.Shell32DLL(),
         [](CFavorites_& s, const std::wstring& fav, FavoriteData& r) { return s.SaveIconDLL(fav, r); }},
        {"CFavorites_ - RestoreIcon", L"C:\\now.ico",
         [](CFavorites_& s, const std::wstring&, FavoriteData& r) { return s.RestoreIcon(r); }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.where);
        testsupport::ClearDebugLog();
        FavoriteData tFav = Record(c.iconFile);
        tFav.iIconIndex = 35;
        // LoadIcon returns a shared icon that must not be destroyed, so the handle is given a copy
        // of its own. Each command needs a picture here, since the check is that the very same one
        // is still in the record.
        tFav.pBefore = platform::Picture::FromIcon(platform::IconHandle(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION))));
        // A snapshot of the record. The picture is compared by its pointer, so even an equal
        // picture loaded anew would count as a change.
        const FavoriteData was = tFav;
        EXPECT_FALSE(c.run(store, favorites, tFav));
        EXPECT_EQ(tFav.sIconFile, was.sIconFile);
        EXPECT_EQ(tFav.iIconIndex, was.iIconIndex);
        EXPECT_EQ(tFav.pBefore, was.pBefore);
        EXPECT_EQ(ReadBytes(path), before);
        const auto entries = LogEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].rfind(platform::FromAnsi(c.where) + L" 関数でエラー発生（70）", 0), 0u) << entries[0];
        EXPECT_TRUE(CarriesInfo(entries[0], path));
    }
    // Refused before the copy, which would otherwise give the icon the shortcut shows now another picture.
    EXPECT_FALSE(Exists(SavedCopy()));
}

// Folders whose names code page 932 cannot hold: the shortcut gets a path that reads back as the saved copy, and a
// restore still gives back the kept text.
TEST_F(SaveRestore, SavedCopyUnderAFolderTheCodePageLacksIsNamedSoThatItReadsBack)
{
    // One folder has a single letter outside code page 932, the other consists of such letters
    // only.
    for (const std::wstring folder : {L"Café", L"한국어"}) {
        SCOPED_TRACE(testsupport::ToCp932(folder));
        tree.MakeFolder(L"SavedIEIcon\\" + folder);
        const std::wstring path = tree.WriteUrl(
            L"Favorites\\" + folder + L"\\x.url",
            {L"URL=http://127.0.0.1/", L"IconFile=" + store.URLDLL(), L"IconIndex=2"});
        // The source file bears the same name, so the save also has to read from a path that the
        // code page cannot hold.
        FavoriteData tFav = Record(Chosen(folder + L".ico", 0x5c));
        tFav.sFavoriteName = L"x";
        tFav.sSubFolder = L"\\" + folder;
        ASSERT_TRUE(store.SaveIcon(favorites, tFav));
        const std::wstring copy = favorites + L"\\..\\SavedIEIcon\\" + folder + L"\\x.ico";
        // The record keeps the full path in wide text. Only the shortcut, which holds ANSI text,
        // needs the other form.
        EXPECT_EQ(tFav.sIconFile, copy);

        const std::wstring written = CFavoritesTestAccess::ReadIconIni(store, path, L"IconFile", L"");
        std::cout << "IconFile for " << testsupport::ToCp932(copy) << ": " << platform::ToAnsi(written) << "\n";
        EXPECT_NE(written, copy);
        // Opening the written path proves that it leads to the saved copy, whatever form was
        // chosen. That it differs from the full path was checked just before.
        EXPECT_EQ(ReadBytes(written), IconBytes(0x5c));
        EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconIndex", L""), L"0");

        // The kept icon is a library whose path the code page can hold, so the restore writes it
        // back as it was, with its index 2.
        ASSERT_TRUE(store.RestoreIcon(tFav));
        EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconFile", L""), store.URLDLL());
        EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconIndex", L""), L"2");
    }
    EXPECT_TRUE(LogEntries().empty());
}

// An icon library under such a folder is written in its short form; one that has none is refused.
TEST_F(SaveRestore, LibraryUnderAFolderTheCodePageLacks)
{
    // These bytes are no real library, and the save is expected to succeed all the same. They
    // serve to recognize the file through its short path.
    const std::string libraryBytes = "MZ library";
    const std::wstring library = tree.WriteRaw(L"Wïndows\\shell32.dll", libraryBytes);
    const std::wstring path = WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico"});
    FavoriteData tFav = Record(library);
    tFav.iIconIndex = 35;
    ASSERT_TRUE(store.SaveIconDLL(favorites, tFav));
    const std::wstring written = Key(L"IconFile");
    std::cout << "IconFile for " << platform::ToAnsi(library) << ": " << platform::ToAnsi(written) << "\n";
    EXPECT_NE(written, library);
    EXPECT_EQ(ReadBytes(written), libraryBytes);
    EXPECT_EQ(Key(L"IconIndex"), L"35");
    // The record goes on naming the long path, while the shortcut names the short one.
    EXPECT_EQ(tFav.sIconFile, library);
    EXPECT_TRUE(LogEntries().empty());

    // Neither the path nor a short form the code page holds: nothing is written.
    const std::string before = ReadBytes(path);
    // The file does not exist, so Windows has no short form to give for it. The folder does exist,
    // which leaves the missing short form as the reason for the refusal.
    tFav.sIconFile = tree.Path(L"Wïndows\\gone.dll");
    tFav.iIconIndex = 4;
    EXPECT_FALSE(store.SaveIconDLL(favorites, tFav));
    EXPECT_EQ(ReadBytes(path), before);
    const auto entries = LogEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].rfind(L"CFavorites_ - SaveIconDLL 関数でエラー発生（5）", 0), 0u) << entries[0];
    // The log holds ANSI text, in which the "ï" is lost. The expected path is sent through the
    // same conversion so that both sides lose the same letter.
    EXPECT_TRUE(CarriesInfo(entries[0], platform::FromAnsi(platform::ToAnsi(tFav.sIconFile))));
}

// No shortcut is written in this test. Writing a key to a missing file could create it, which
// would bring a deleted favorite back, so each of the three commands must refuse first.
TEST_F(SaveRestore, DeletedShortcutIsRefusedAndNotRecreated)
{
    FavoriteData tFav = Record(Chosen(L"a.ico", 0x13));
    tFav.iIconIndex = 4;
    const FavoriteData before = tFav;
    EXPECT_FALSE(store.SaveIcon(favorites, tFav));
    EXPECT_FALSE(store.SaveIconDLL(favorites, tFav));
    EXPECT_FALSE(store.RestoreIcon(tFav));
    EXPECT_FALSE(Exists(Shortcut()));
    EXPECT_FALSE(Exists(SavedCopy()));
    EXPECT_EQ(tFav.sIconFile, before.sIconFile);
    EXPECT_EQ(tFav.iIconIndex, 4);

    const auto entries = LogEntries();
    // The reports are picked out by their common wording, so that any other entry is judged
    // separately by the count below.
    std::vector<std::wstring> reports;
    for (const auto& e : entries)
        if (e.find(L"関数でエラー発生") != std::wstring::npos)
            reports.push_back(e);
    ASSERT_EQ(reports.size(), 3u);
    // A refusal names no path that could be too long.
    EXPECT_EQ(std::count(entries.begin(), entries.end(), L"パス名が長すぎる可能性があります"), 0);
    // The blank at the end matters: "SaveIcon" without it would also match a report of
    // SaveIconDLL.
    const wchar_t* where[] = {L"CFavorites_ - SaveIcon ", L"CFavorites_ - SaveIconDLL ", L"CFavorites_ - RestoreIcon "};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].rfind(where[i], 0), 0u) << reports[i];
        EXPECT_TRUE(CarriesInfo(reports[i], Shortcut()));
    }
}

// "Dup.url" and "Dup.url.url" are both the favorite "Dup": each save keeps a copy of its own, beside the copy of
// the favorite "Dup(2)", also in a later run.
TEST_F(SaveRestore, ShortcutsOfOneFavoriteNameKeepSavedCopiesOfTheirOwn)
{
    HttpServer server;
    const std::vector<std::wstring> files = {L"Dup(2).url", L"Dup.url", L"Dup.url.url"}; // the reading's order
    std::vector<std::wstring> shortcuts;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string path = "/"; // appended, since gcc 12 warns falsely on "/" + a temporary string
        path += std::to_string(i) + ".ico";
        // Each address serves its own shade, 0x30 to 0x32, so a mix-up of two favorites shows in
        // the bytes of the copies.
        server.Serve(path, IconBytes(static_cast<uint8_t>(0x30 + i)));
        shortcuts.push_back(tree.WriteUrl(L"Favorites\\日本\\" + files[i],
                                          {L"URL=http://127.0.0.1/", L"IconFile=" + server.WideUrl(path)}));
    }
    favorites::FavoriteArray records;
    ASSERT_TRUE(store.GetFavorites(favorites, records));
    std::vector<FavoriteData*> saved;
    // Other records that the reading returns are left out, so that saved[i] belongs to files[i].
    for (auto& tFav : records)
        if (tFav.sSubFolder == L"\\日本")
            saved.push_back(&tFav);
    ASSERT_EQ(saved.size(), files.size());
    for (FavoriteData* tFav : saved)
        ASSERT_TRUE(store.SaveIcon(favorites, *tFav));

    const std::wstring folder = favorites + L"\\..\\SavedIEIcon\\日本\\";
    // Asks the shortcut for its icon each time it is called, so the later checks follow what the
    // saves wrote and not what the test assumed.
    auto named = [&](size_t i) { return CFavoritesTestAccess::ReadIconIni(store, shortcuts[i], L"IconFile", L""); };
    // "Dup(2)" is saved first and "Dup" second, so both names are taken when "Dup.url.url" comes.
    // Its copy gets the next free number, 3.
    const std::vector<std::wstring> copies = {folder + L"Dup(2).ico", folder + L"Dup.ico", folder + L"Dup(3).ico"};
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(platform::ToAnsi(files[i]));
        EXPECT_EQ(named(i), copies[i]);
        EXPECT_EQ(ReadBytes(named(i)), IconBytes(static_cast<uint8_t>(0x30 + i)));
    }

    // The next run knows the copies only from the shortcuts: each save replaces the favorite's own copy.
    CFavorites_ next;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(platform::ToAnsi(files[i]));
        const uint8_t shade = static_cast<uint8_t>(0x40 + i);
        saved[i]->sIconFile = Chosen(L"new" + std::to_wstring(i) + L".ico", shade);
        ASSERT_TRUE(next.SaveIcon(favorites, *saved[i]));
        EXPECT_EQ(saved[i]->sIconFile, copies[i]);
    }
    // A loop of its own, after the last save: a save that wrote over another favorite's copy would
    // go unnoticed if each were checked right after its own save.
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(ReadBytes(named(i)), IconBytes(static_cast<uint8_t>(0x40 + i)));
    // The second round must not have moved on to a new number.
    EXPECT_FALSE(Exists(folder + L"Dup(4).ico"));
    EXPECT_TRUE(LogEntries().empty());
}

// A shortcut that names its saved copy with nothing kept (another program took the kept keys away): the copy
// becomes the kept original and stays as it is, and a restore gives it back.
TEST_F(SaveRestore, ASaveNeverReplacesTheCopyThatItKeepsAsTheOriginal)
{
    tree.WriteRaw(L"SavedIEIcon\\日本\\" + kName + L".ico", IconBytes(0x61));
    // IconFile names the saved copy, but there are no kept keys, so the next save will keep this
    // very path as the original.
    WriteShortcut({L"URL=http://127.0.0.1/", L"IconFile=" + SavedCopy(), L"IconIndex=0"});
    FavoriteData tFav = Record(Chosen(L"a.ico", 0x62));
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    // The plain name is taken by the file that is now the original, so the new icon goes under the
    // next number. Writing over it would leave OriginalIcon naming the new picture, with the old
    // one lost.
    const std::wstring numbered = favorites + L"\\..\\SavedIEIcon\\日本\\" + kName + L"(2).ico";
    EXPECT_EQ(ReadBytes(SavedCopy()), IconBytes(0x61));
    EXPECT_EQ(Key(L"OriginalIcon"), SavedCopy());
    EXPECT_EQ(Key(L"IconFile"), numbered);
    EXPECT_EQ(ReadBytes(numbered), IconBytes(0x62));
    EXPECT_EQ(tFav.sIconFile, numbered);

    ASSERT_TRUE(store.RestoreIcon(tFav));
    EXPECT_EQ(Key(L"IconFile"), SavedCopy());
    // Reads the file through the path in the record, which shows that the restore also updated the
    // record and not just the shortcut.
    EXPECT_EQ(ReadBytes(tFav.sIconFile), IconBytes(0x61));
    EXPECT_TRUE(LogEntries().empty());
}

// A saved copy's path longer than a shortcut's value can hold is written in its short form; where even that is
// too long the save is refused with a report, and the save folder and the shortcut stay byte for byte.
TEST_F(SaveRestore, ASavedPathTooLongForTheShortcutIsShortenedOrRefused)
{
    // Four folders of 40 Japanese characters: 80 bytes each in the ANSI code page.
    std::wstring deep;
    // Each round adds a separator and 40 times the same character, so the four names differ from
    // each other.
    for (wchar_t first : {L'あ', L'い', L'う', L'え'})
        deep += L"\\" + std::wstring(40, first);
    tree.MakeFolder(L"SavedIEIcon" + deep);
    tree.WriteUrl(L"Favorites" + deep + L"\\" + kName + L".url", {L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico"});
    FavoriteData tFav = Record(Chosen(L"a.ico", 0x71));
    tFav.sSubFolder = deep;
    const std::wstring copy = favorites + L"\\..\\SavedIEIcon" + deep + L"\\" + kName + L".ico";
    // A precondition: the four folders alone come to 320 bytes, so the full path cannot fit into
    // the value.
    ASSERT_GT(platform::ToAnsi(copy).size(), 254u);
    ASSERT_TRUE(store.SaveIcon(favorites, tFav));
    const std::wstring shortcut = favorites + deep + L"\\" + kName + L".url";
    const std::wstring written = CFavoritesTestAccess::ReadIconIni(store, shortcut, L"IconFile", L"");
    std::cout << "IconFile: " << platform::ToAnsi(written) << "\n";
    // The limit counts bytes of the ANSI text and not characters. 127 Japanese characters would
    // already fill it.
    EXPECT_LE(platform::ToAnsi(written).size(), 254u);
    EXPECT_EQ(ReadBytes(written), IconBytes(0x71));
    EXPECT_EQ(tFav.sIconFile, copy);
    EXPECT_TRUE(LogEntries().empty());

    // Folders whose names are their own short form leave nothing to shorten.
    std::wstring deeper;
    // The names run from LEVEL10 to LEVEL39. Seven plain letters and digits fit the short 8.3 form
    // as they are. With the separator each level takes 8 bytes, which makes 240 for the 30 levels,
    // before the tree's own path is added.
    for (int level = 0; level < 30; ++level)
        deeper += L"\\LEVEL" + std::to_wstring(10 + level);
    tree.MakeFolder(L"SavedIEIcon" + deeper);
    // Makes sure that even the short form of the folder is beyond the limit. If it were not, the
    // save would succeed and the refusal below would not be tested.
    ASSERT_GT(platform::ToAnsi(platform::ShortPathOf(tree.Path(L"SavedIEIcon" + deeper))).size(), 254u);
    const std::wstring refusing = tree.WriteUrl(L"Favorites" + deeper + L"\\" + kName + L".url",
                                                {L"URL=http://127.0.0.1/", L"IconFile=C:\\old.ico"});
    const std::string shortcutBytes = ReadBytes(refusing);
    const std::wstring savedFolder = tree.Path(L"SavedIEIcon" + deeper);
    const std::wstring existing = tree.WriteRaw(L"SavedIEIcon" + deeper + L"\\" + kName + L".ico", IconBytes(0x72));
    // The three states build on each other and have to run in this order: first the copy is
    // deleted, then the folder that has become empty. RemoveDirectory fails on a folder that still
    // has a file in it.
    enum Before { CopyThere, NoCopyYet, NoFolderYet };
    for (const Before was : {CopyThere, NoCopyYet, NoFolderYet}) {
        SCOPED_TRACE(was);
        if (was == NoCopyYet)
            DeleteFileW(existing.c_str());
        if (was == NoFolderYet)
            RemoveDirectoryW(savedFolder.c_str());
        testsupport::ClearDebugLog();
        FavoriteData refused = Record(Chosen(L"b.ico", 0x73));
        refused.sSubFolder = deeper;
        const std::wstring source = refused.sIconFile;
        EXPECT_FALSE(store.SaveIcon(favorites, refused));
        EXPECT_EQ(refused.sIconFile, source);
        EXPECT_EQ(ReadBytes(refusing), shortcutBytes);
        // An empty list is also what a missing folder gives, so the check of the folder itself
        // follows separately.
        EXPECT_EQ(FilesIn(savedFolder), (was == CopyThere ? std::vector<std::wstring>{kName + L".ico"}
                                                            : std::vector<std::wstring>{}));
        EXPECT_EQ(ReadBytes(existing), was == CopyThere ? IconBytes(0x72) : "");
        // A refused save must not leave behind a folder that it made on the way.
        EXPECT_EQ(Exists(savedFolder), was != NoFolderYet);
        const auto entries = LogEntries();
        // Only the first entry is checked, and the number of entries is left open here.
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].rfind(L"CFavorites_ - SaveIcon 関数でエラー発生（5）", 0), 0u) << entries[0];
    }
}

// What a restore must give, and which keys it must leave in the shortcut.
struct RestoreCase {
    const char* name;
    // The kept keys as lines of the shortcut; "{web}" stands for the local server's address.
    std::vector<std::wstring> kept;
    // What RestoreIcon returns. It is not the same as "no report": with the local icon gone, the
    // call succeeds and still writes one.
    bool result;
    bool written; // "IconFile" and "IconIndex" carry the kept values afterwards
    std::wstring iconFile; // the record's sIconFile afterwards; "{fetched}", "{url.dll}", "{kept}", "{web}"
    // Unchanged means the same picture object as before, Loaded a different one that is not null,
    // and Cleared none at all.
    enum Picture { Unchanged, Loaded, Cleared } picture;
    // The record's iIconIndex afterwards. It is 5, the starting value, wherever the record must
    // stay as it was.
    int16_t index;
    // The exact number of log entries that the restore adds, with 0 for a silent one.
    size_t reports;
};

std::wstring Fill(std::wstring text, const std::wstring& name, const std::wstring& value)
{
    return platform::ReplaceAll(text, name, value);
}

class Restore : public SaveRestore, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(Restore, GivesTheKeptIconBack)
{
    const RestoreCase& c = GetParam();
    HttpServer server;
    server.Serve("/favicon.ico", IconBytes(0x88));
    // This address answers with a page in place of a picture. The "{404}" address further down is
    // one that the server was not told about.
    server.ServeErrorPage("/errorpage.ico");
    const std::wstring keptIcon = tree.WriteRaw(L"icons\\kept.ico", IconBytes(0x99));
    const std::string dead = HttpServer::ClosedPortUrl("/favicon.ico");
    // Turns the marks of a case into real paths and addresses. They are known only while the test
    // runs, because the server's address, the temp tree and the store's paths are not fixed when
    // the table is built.
    auto fill = [&](std::wstring text) {
        text = Fill(text, L"{web}", server.WideUrl("/favicon.ico"));
        text = Fill(text, L"{404}", server.WideUrl("/missing.ico"));
        text = Fill(text, L"{page}", server.WideUrl("/errorpage.ico"));
        // The address is plain ASCII, so widening it byte by byte gives the same text.
        text = Fill(text, L"{dead}", std::wstring(dead.begin(), dead.end()));
        text = Fill(text, L"{kept}", keptIcon);
        text = Fill(text, L"{gone}", tree.Path(L"icons\\gone.ico"));
        text = Fill(text, L"{url.dll}", store.URLDLL());
        text = Fill(text, L"{fetched}", CFavorites_::TempFolderPath() + L"\\" + kName + L".ico");
        return text;
    };
    // The shortcut starts with the same icon and index as the record below, C:\now.ico and 5. A
    // case that must change nothing can then be checked on both sides.
    std::wstring text = L"[InternetShortcut]\r\nURL=http://127.0.0.1/\r\nIconFile=C:\\now.ico\r\nIconIndex=5\r\n";
    std::wstring keptIconValue;
    std::wstring keptIndexValue;
    // The lines go into the file as they are, and the kept values are noted on the way as the
    // expectation for the written keys. If a case has no kept line, they stay empty.
    for (const auto& line : c.kept) {
        const std::wstring filled = fill(line);
        text += filled + L"\r\n";
        const std::wstring value = filled.substr(filled.find(L'=') + 1);
        if (filled.rfind(L"OriginalIcon=", 0) == 0)
            keptIconValue = value;
        if (filled.rfind(L"OriginalIndex=", 0) == 0)
            keptIndexValue = value;
    }
    // A kept icon file goes back with its number, "0" when none was kept; a kept empty icon with its own.
    if (!keptIconValue.empty() && keptIndexValue.empty())
        keptIndexValue = L"0";
    tree.WriteText(L"Favorites\\日本\\" + kName + L".url", text);
    // A file left from an earlier case would occupy the name, and the fetched icon could then be
    // expected under a number.
    DeleteFileW((CFavorites_::TempFolderPath() + L"\\" + kName + L".ico").c_str());
    const std::string before = ReadBytes(Shortcut());
    const std::wstring keptIconBefore = Key(L"OriginalIcon");
    const std::wstring keptIndexBefore = Key(L"OriginalIndex");

    FavoriteData tFav = Record(L"C:\\now.ico");
    tFav.iIconIndex = 5;
    const platform::PicturePtr old
        = platform::Picture::FromIcon(platform::IconHandle(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION))));
    tFav.pBefore = old;

    EXPECT_EQ(store.RestoreIcon(tFav), c.result);
    EXPECT_EQ(tFav.sIconFile, fill(c.iconFile));
    EXPECT_EQ(tFav.iIconIndex, c.index);
    switch (c.picture) {
    case RestoreCase::Unchanged: EXPECT_EQ(tFav.pBefore, old); break;
    case RestoreCase::Loaded: EXPECT_TRUE(tFav.pBefore && tFav.pBefore != old); break;
    case RestoreCase::Cleared: EXPECT_EQ(tFav.pBefore, nullptr); break;
    }
    // The reader cuts a value at ";" or a tab and trims it, so the expectation is cut the same
    // way: " 7\tremark" becomes "7". Without either character find_first_of gives npos, and substr
    // takes the whole value.
    if (c.written) {
        EXPECT_EQ(Key(L"IconFile", L""),
                  platform::TrimSpaces(keptIconValue.substr(0, keptIconValue.find_first_of(L";\t"))));
        EXPECT_EQ(Key(L"IconIndex", L""),
                  platform::TrimSpaces(keptIndexValue.substr(0, keptIndexValue.find_first_of(L";\t"))));
    } else {
        // The whole file must be the same, which also covers a case where only one of the two keys
        // would have been written.
        EXPECT_EQ(ReadBytes(Shortcut()), before);
    }
    // The kept keys stay as they were.
    EXPECT_EQ(Key(L"OriginalIcon"), keptIconBefore);
    EXPECT_EQ(Key(L"OriginalIndex"), keptIndexBefore);
    EXPECT_EQ(LogEntries().size(), c.reports);
}

// An unreachable site and a wrong answer differ: with {dead} the keys are restored and the record
// is left without a picture, while a 404 or a page refuses the restore and changes nothing. A
// missing local file is restored and reported. The index must be a number that fits int16_t, whose
// range is -32768 to 32767, so 40000 and -40000 are refused, also for a web address that would
// answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, Restore,
    ::testing::Values(
        RestoreCase{"nothing kept", {}, true, false, L"C:\\now.ico", RestoreCase::Unchanged, 5, 0},
        RestoreCase{"nothing kept, stored as -1", {L"OriginalIcon=-1", L"OriginalIndex=3"}, true, false,
                    L"C:\\now.ico", RestoreCase::Unchanged, 5, 0},
        RestoreCase{"kept empty", {L"OriginalIcon=", L"OriginalIndex="}, true, true, L"{url.dll}",
                    RestoreCase::Unchanged, 0, 0},
        RestoreCase{"icon library", {L"OriginalIcon={url.dll}", L"OriginalIndex=-12"}, true, true, L"{url.dll}",
                    RestoreCase::Unchanged, -12, 0},
        RestoreCase{"web address fetched under the favorite's name", {L"OriginalIcon={web}", L"OriginalIndex=1"},
                    true, true, L"{fetched}", RestoreCase::Loaded, 1, 0},
        RestoreCase{"web address unreachable", {L"OriginalIcon={dead}", L"OriginalIndex=2"}, true, true, L"",
                    RestoreCase::Cleared, 2, 0},
        RestoreCase{"web address answering 404", {L"OriginalIcon={404}", L"OriginalIndex=2"}, false, false,
                    L"C:\\now.ico", RestoreCase::Unchanged, 5, 1},
        RestoreCase{"web address answering no picture", {L"OriginalIcon={page}", L"OriginalIndex=2"}, false, false,
                    L"C:\\now.ico", RestoreCase::Unchanged, 5, 1},
        RestoreCase{"local icon present", {L"OriginalIcon={kept}", L"OriginalIndex=0"}, true, true, L"{kept}",
                    RestoreCase::Loaded, 0, 0},
        RestoreCase{"local icon gone", {L"OriginalIcon={gone}", L"OriginalIndex=0"}, true, true, L"{gone}",
                    RestoreCase::Unchanged, 0, 1},
        RestoreCase{"index no number", {L"OriginalIcon={url.dll}", L"OriginalIndex=abc"}, false, false,
                    L"C:\\now.ico", RestoreCase::Unchanged, 5, 1},
        RestoreCase{"index beyond 16 bits", {L"OriginalIcon={kept}", L"OriginalIndex=40000"}, false, false,
                    L"C:\\now.ico", RestoreCase::Unchanged, 5, 1},
        RestoreCase{"index beyond 16 bits of a web address", {L"OriginalIcon={web}", L"OriginalIndex=-40000"}, false,
                    false, L"C:\\now.ico", RestoreCase::Unchanged, 5, 1},
        RestoreCase{"remark and tab cut", {L"OriginalIcon={url.dll} ;remark", L"OriginalIndex= 7\tremark"}, true, true,
                    L"{url.dll}", RestoreCase::Unchanged, 7, 0}),
    [](const auto& info) { return CaseName(info.param.name); });

// With no kept keys there is nothing to give back, so a restore succeeds without doing anything.
// It must not take the present IconFile for the original.
TEST_F(SaveRestore, NeverChangedFavoriteIsLeftAsItIs)
{
    HttpServer server;
    server.Serve("/favicon.ico", IconBytes(0xab));
    const std::vector<std::vector<std::wstring>> cases = {
        {L"URL=http://127.0.0.1/", L"IconFile=" + server.WideUrl("/favicon.ico"), L"IconIndex=1"},
        {L"URL=http://127.0.0.1/", L"IconFile=" + store.Shell32DLL(), L"IconIndex=35"},
    };
    for (const auto& lines : cases) {
        std::wstring text = L"[InternetShortcut]\r\n";
        for (const auto& line : lines)
            text += line + L"\r\n";
        tree.WriteText(L"Favorites\\日本\\" + kName + L".url", text);
        const std::string before = ReadBytes(Shortcut());
        // The record differs from the shortcut in both path and index, so any value that a restore
        // copied over from the file would show.
        FavoriteData tFav = Record(L"C:\\shown.ico");
        tFav.iIconIndex = 4;
        tFav.pBefore = platform::Picture::FromIcon(platform::IconHandle(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION))));
        const platform::PicturePtr shown = tFav.pBefore;

        EXPECT_TRUE(store.RestoreIcon(tFav));
        EXPECT_EQ(ReadBytes(Shortcut()), before);
        EXPECT_EQ(tFav.sIconFile, L"C:\\shown.ico");
        EXPECT_EQ(tFav.iIconIndex, 4);
        EXPECT_EQ(tFav.pBefore, shown);
    }
    // The first shortcut names an address that would answer. A count of 0 proves that the restore
    // did not even try to fetch it.
    EXPECT_EQ(server.Requests(), 0);
    EXPECT_TRUE(LogEntries().empty());
}

TEST_F(SaveRestore, SameNamedFavoritesOfTwoFoldersRestoreIntoFilesOfTheirOwn)
{
    HttpServer server;
    server.Serve("/a.ico", IconBytes(0x1a));
    server.Serve("/b.ico", IconBytes(0x1b));
    // Both favorites are called News and keep an address without an index. Their fetched icons go
    // into the one temp folder, where the subfolder no longer tells them apart.
    tree.WriteUrl(L"Favorites\\A\\News.url", {L"URL=http://127.0.0.1/", L"OriginalIcon=" + server.WideUrl("/a.ico")});
    tree.WriteUrl(L"Favorites\\B\\News.url", {L"URL=http://127.0.0.1/", L"OriginalIcon=" + server.WideUrl("/b.ico")});
    const std::wstring temp = CFavorites_::TempFolderPath();
    // Both names have to be free at the start, otherwise the numbers expected below would shift.
    for (const wchar_t* name : {L"News.ico", L"News(2).ico"})
        DeleteFileW((temp + L"\\" + name).c_str());

    FavoriteData a = Record(L"");
    a.sFavoriteName = L"News";
    a.sSubFolder = L"\\A";
    FavoriteData b = a;
    b.sSubFolder = L"\\B";
    ASSERT_TRUE(store.RestoreIcon(a));
    ASSERT_TRUE(store.RestoreIcon(b));
    EXPECT_NE(a.sIconFile, b.sIconFile);
    EXPECT_EQ(ReadBytes(a.sIconFile), IconBytes(0x1a));
    EXPECT_EQ(ReadBytes(b.sIconFile), IconBytes(0x1b));
    // The first restore took News.ico, so the second favorite gets the next number and the first
    // one's file is left alone.
    EXPECT_EQ(b.sIconFile, temp + L"\\News(2).ico");

    // A favorite restored again keeps its own file.
    ASSERT_TRUE(store.RestoreIcon(a));
    EXPECT_EQ(a.sIconFile, temp + L"\\News.ico");
    EXPECT_EQ(ReadBytes(b.sIconFile), IconBytes(0x1b));

    // A later save copies each favorite's own icon.
    tree.MakeFolder(L"SavedIEIcon\\A");
    tree.MakeFolder(L"SavedIEIcon\\B");
    // The source is the temp file named in each record. Had both favorites shared one, the two
    // copies would now carry the same shade.
    ASSERT_TRUE(store.SaveIcon(favorites, a));
    ASSERT_TRUE(store.SaveIcon(favorites, b));
    EXPECT_EQ(ReadBytes(tree.Path(L"SavedIEIcon\\A\\News.ico")), IconBytes(0x1a));
    EXPECT_EQ(ReadBytes(tree.Path(L"SavedIEIcon\\B\\News.ico")), IconBytes(0x1b));
}

TEST_F(SaveRestore, FavoritesAddressTheirOwnShortcutFiles)
{
    // Each name has ".url" in an unusual place: twice, in the middle, or before another extension.
    // A path rebuilt from the favorite's name alone could lead to a different file.
    const std::vector<std::wstring> files = {L"a.url.url", L"b.url.c.url", L"d.url.txt"};
    for (const auto& file : files)
        tree.WriteUrl(L"Favorites\\" + file, {L"URL=http://127.0.0.1/", L"IconFile=" + store.URLDLL(), L"IconIndex=2"});
    favorites::FavoriteArray records;
    ASSERT_TRUE(store.GetFavorites(favorites, records));
    const std::wstring top = tree.Path(L"Favorites");
    auto key = [&](const std::wstring& file, const std::wstring& name) {
        return CFavoritesTestAccess::ReadIconIni(store, top + L"\\" + file, name, L"<none>");
    };
    for (auto& tFav : records) {
        // Keeps to the named favorites at the top level and passes over any record that has a
        // subfolder or no name.
        if (tFav.sFavoriteName.empty() || !tFav.sSubFolder.empty())
            continue;
        SCOPED_TRACE(testing::Message() << "file " << platform::ToAnsi(tFav.sFileName));
        ASSERT_NE(std::find(files.begin(), files.end(), tFav.sFileName), files.end());
        tFav.sIconFile = Chosen(tFav.sFavoriteName + L".ico", 0x42);
        ASSERT_TRUE(store.SaveIcon(favorites, tFav));
        // The saved copy is named after the favorite, while the keys are looked up under the
        // file's own name.
        EXPECT_EQ(key(tFav.sFileName, L"IconFile"), favorites + L"\\..\\SavedIEIcon\\" + tFav.sFavoriteName + L".ico");
        EXPECT_EQ(key(tFav.sFileName, L"OriginalIcon"), store.URLDLL());
        // The second save uses the same record, so it has to reach the same shortcut again. The
        // kept keys are those of the first save, which is why the restore below gives back index 2
        // and not 0.
        tFav.sIconFile = store.Shell32DLL();
        tFav.iIconIndex = 21;
        ASSERT_TRUE(store.SaveIconDLL(favorites, tFav));
        EXPECT_EQ(key(tFav.sFileName, L"IconIndex"), L"21");
        ASSERT_TRUE(store.RestoreIcon(tFav));
        EXPECT_EQ(key(tFav.sFileName, L"IconFile"), store.URLDLL());
        EXPECT_EQ(key(tFav.sFileName, L"IconIndex"), L"2");
    }
    // No stray file took the keys.
    for (const wchar_t* stray : {L"a.url", L"b.c.url", L"d.txt.url", L"d.url"})
        EXPECT_FALSE(Exists(top + L"\\" + stray)) << platform::ToAnsi(stray);
    EXPECT_TRUE(LogEntries().empty());
}

TEST_F(SaveRestore, RestoredWebIconIsFetchedByTheFavoritesNameOnly)
{
    HttpServer server;
    server.Serve("/favicon.ico", IconBytes(0xaa));
    WriteShortcut({L"URL=http://127.0.0.1/", L"OriginalIcon=" + server.WideUrl("/favicon.ico"), L"OriginalIndex=0"});
    const std::wstring temp = CFavorites_::TempFolderPath();
    // A leftover under this name would make the check below fail although the restore did not
    // write it.
    DeleteFileW((temp + L"\\" + kName + L".url.ico").c_str());
    FavoriteData tFav = Record(L"");
    ASSERT_TRUE(store.RestoreIcon(tFav));
    // One restore asks the site exactly once.
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(ReadBytes(temp + L"\\" + kName + L".ico"), IconBytes(0xaa));
    EXPECT_FALSE(Exists(temp + L"\\" + kName + L".url.ico"));
    // The shortcut gets the web address back and not the path of the fetched file, which only
    // serves to show the picture.
    EXPECT_EQ(Key(L"IconFile"), server.WideUrl("/favicon.ico"));
}

} // namespace
