// The save folder mirrored at start-up and pruned at shut-down, and the temporary folder emptied.
#include "favorites/CFavorites_.h"

#include "dialogs/frmProgress.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"
#include "support/StoreAccess.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using favorites::CFavorites_;
using favorites::CFavoritesTestAccess;
using testsupport::TempTree;

namespace {

// A missing path yields INVALID_FILE_ATTRIBUTES, which has every bit set, so the directory bit
// alone would call it a folder. The comparison has to come first.
bool IsFolder(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Not the negation of IsFolder: for a missing path both answer false.
bool IsFile(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Every entry under `root`, relative to it; a folder ends in "\".
std::set<std::wstring> TreeOf(const std::wstring& root)
{
    std::set<std::wstring> entries;
    // This constructor throws when `root` does not exist, so callers pass a folder that is known
    // to be there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::wstring relative = std::filesystem::relative(entry.path(), root).wstring();
        for (auto& c : relative)
            if (c == L'/')
                c = L'\\';
        // The trailing backslash keeps a file and a folder of the same name apart: "A\B" is a file
        // standing where the twin "A\B\" would be.
        entries.insert(entry.is_directory() ? relative + L"\\" : relative);
    }
    return entries;
}

std::vector<std::string> Reports() { return testsupport::DebugLogTexts(); }

// True when `entry` reports `where` with the extra text `info`; the log keeps 200 bytes of a line.
bool IsReport(const std::string& entry, const std::wstring& where, const std::wstring& info)
{
    // rfind with position 0 is a prefix test: the entry must begin with the reporting place, not
    // merely contain it.
    if (entry.rfind(platform::ToAnsi(where + L" 関数でエラー発生（"), 0) != 0)
        return false;
    const std::string extra = platform::ToAnsi(L",[ 付加情報: ");
    const size_t at = entry.find(extra);
    // Empty `info` is a demand of its own: the entry must carry no extra text at all.
    if (info.empty())
        return at == std::string::npos;
    if (at == std::string::npos)
        return false;
    const std::string rest = entry.substr(at + extra.size());
    const std::string whole = platform::ToAnsi(info + L" ]");
    // `rest` may be a shortened `whole` only if the entry reached the log's limit. An entry of 199
    // bytes that breaks off inside the path matches; one of 120 bytes with the same missing tail
    // does not. If the cut falls before the marker is complete, an entry with expected info does
    // not match.
    return whole.rfind(rest, 0) == 0 && (rest == whole || entry.size() >= 199);
}

// One instance serves all tests of the process, so its count would leak from one test to the next
// if the fixture did not set it again.
dialogs::frmProgress& Progress() { return dialogs::frmProgress::Instance(); }

// Each test starts as a fresh run: no log, and a progress count of 99 steps just set.
class Upkeep : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ClearDebugLog();
        Progress().SetProgress(100);
        // The counter shows one step less than the argument, 100 giving "0/99". Later checks read
        // how many files were examined from this text, so a wrong start ends the test here.
        ASSERT_EQ(Progress().CounterText(), L"0/99");
    }
    void TearDown() override
    {
        if (Progress().IsLoaded())
            Progress().Unload();
        testsupport::ClearDebugLog();
    }

    // The Favorites folder and the save folder path as the main window builds it.
    TempTree tree;
    // Members are initialised in the order they are declared: `tree` has to come first, then
    // `fav`, from which `save` is built. MakeFolder creates Favorites at once, while the save
    // folder does not exist until a test or MakeSaveFolder makes it.
    const std::wstring fav = tree.MakeFolder(L"Favorites");
    const std::wstring save = fav + L"\\..\\SavedIEIcon";
    // The same folder as `save` without the ".." step. Tests hand `save` to the store and look at
    // the result through this path.
    const std::wstring saveOnDisk = tree.Path(L"SavedIEIcon");
    CFavorites_ store;
};

// The shortcut has a URL but neither IconFile nor OriginalIcon, so it can keep a saved icon by its
// file name alone.
void WriteShortcut(const TempTree& tree, const std::wstring& relative)
{
    tree.WriteUrl(relative, {L"URL=http://127.0.0.1/"});
}

} // namespace

// --- MakeSaveFolder ---

TEST_F(Upkeep, FirstStartMirrorsEveryFolderAndLaterStartsOnlyAddNewOnes)
{
    tree.MakeFolder(L"Favorites\\A\\B\\C");
    tree.MakeFolder(L"Favorites\\D");
    WriteShortcut(tree, L"Favorites\\E\\e.url");
    WriteShortcut(tree, L"Favorites\\top.url");
    tree.MakeFolder(L"Favorites\\ニュース\\毎日");

    EXPECT_TRUE(store.MakeSaveFolder(fav, save));
    // Folders only: e.url and top.url leave no trace in the mirror, yet E gets its twin although
    // it holds nothing but a file.
    const std::set<std::wstring> mirror{L"A\\", L"A\\B\\", L"A\\B\\C\\", L"D\\", L"E\\", L"ニュース\\",
                                        L"ニュース\\毎日\\"};
    EXPECT_EQ(TreeOf(saveOnDisk), mirror);

    // A saved icon and a twin without Favorites folder are left to the pruning.
    tree.WriteRaw(L"SavedIEIcon\\E\\e.ico", "icon");
    tree.WriteRaw(L"SavedIEIcon\\Old\\o.ico", "icon");
    const std::set<std::wstring> before = TreeOf(saveOnDisk);
    EXPECT_TRUE(store.MakeSaveFolder(fav, save));
    // Mirroring neither empties existing twins nor removes Old, which has no counterpart in
    // Favorites.
    EXPECT_EQ(TreeOf(saveOnDisk), before);

    tree.MakeFolder(L"Favorites\\D\\New");
    EXPECT_TRUE(store.MakeSaveFolder(fav, save));
    std::set<std::wstring> grown = before;
    grown.insert(L"D\\New\\");
    EXPECT_EQ(TreeOf(saveOnDisk), grown);
    EXPECT_TRUE(Reports().empty());
    // Mirroring takes no progress steps; those belong to ArrangeIcon.
    EXPECT_EQ(Progress().CounterText(), L"0/99");
}

TEST_F(Upkeep, FileInThePlaceOfATwinStopsTheMirroring)
{
    tree.MakeFolder(L"Favorites\\A\\B\\x");
    tree.MakeFolder(L"Favorites\\A\\C");
    tree.MakeFolder(L"Favorites\\Z");
    tree.WriteRaw(L"SavedIEIcon\\A\\B", "in the way");

    EXPECT_FALSE(store.MakeSaveFolder(fav, save));
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    // The report names the Favorites folder whose twin could not be made, not the path of the
    // twin. There is one report although the failure lies below the top level.
    EXPECT_TRUE(IsReport(reports[0], L"CFavorites_ - MakeSaveFolder", fav + L"\\A\\B")) << reports[0];
    // A was made before the failure. Neither A\C nor Z followed, so a failure deep in the tree
    // ends the whole walk, whereas ArrangeIcon carries on with the neighbouring folders.
    EXPECT_EQ(TreeOf(saveOnDisk), (std::set<std::wstring>{L"A\\", L"A\\B"}));
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"SavedIEIcon\\A\\B")), "in the way");
}

TEST_F(Upkeep, MissingFavoritesFolderGetsNoTwin)
{
    // Windows resolves ".." by text, so "Missing\..\Twin" could be created even though Missing
    // does not exist. That no twin appears is therefore MakeSaveFolder's own doing.
    EXPECT_FALSE(store.MakeSaveFolder(tree.Path(L"Missing"), tree.Path(L"Missing\\..\\Twin")));
    EXPECT_FALSE(IsFolder(tree.Path(L"Twin")));
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(IsReport(reports[0], L"CFavorites_ - MakeSaveFolder", tree.Path(L"Missing"))) << reports[0];
}

// --- ArrangeIcon, one folder ---

struct PruneCase {
    // Also becomes part of the test's name, so it must be unique in the table and consist of
    // letters and digits.
    const char* name;
    std::vector<std::wstring> favorites; // a name ending in "\" is a folder
    std::vector<std::wstring> saved;
    // The complete listing of the save folder after pruning, not just a selection.
    std::set<std::wstring> kept;
};

// Without this, GoogleTest would print a failing case as raw bytes.
void PrintTo(const PruneCase& c, std::ostream* os) { *os << c.name; }

// The rows pin down how names are matched. ".ico" is cut at the end only: cutting it everywhere
// would turn "a.icon.ico" into "an". For ".url" both readings count: "a.url.b.url" keeps
// "a.b.ico", with each ".url" removed, and "a.url.b.ico", with just the last one removed.
// "a.url.txt" likewise keeps "a.txt.ico". A file without ".url" in its name protects nothing, not
// even its namesake: desktop.ini goes although Favorites has one too.
const PruneCase kPruneCases[] = {
    {"ShortcutKeepsItsIcon", {L"X.url"}, {L"X.ico"}, {L"X.ico"}},
    {"IconWithoutShortcutGoes", {L"Y.url"}, {L"X.ico"}, {}},
    {"NamesCompareWithoutCase", {L"X.url"}, {L"x.ico"}, {L"x.ico"}},
    {"IcoEndInAnyCase", {L"X.url"}, {L"X.ICO"}, {L"X.ICO"}},
    {"ShortcutNameInAnyCase", {L"X.URL"}, {L"X.ico"}, {L"X.ico"}},
    {"FolderIsNoShortcut", {L"X.url\\"}, {L"X.ico"}, {}},
    {"IcoInsideTheName", {L"a.icon.url"}, {L"a.icon.ico"}, {L"a.icon.ico"}},
    {"UrlInsideTheName", {L"a.url.b.url"}, {L"a.b.ico", L"a.url.b.ico"}, {L"a.b.ico", L"a.url.b.ico"}},
    {"UrlTwiceAtTheEnd", {L"a.url.url"}, {L"a.ico", L"a.url.ico"}, {L"a.ico", L"a.url.ico"}},
    {"UrlBeforeAnotherExtension", {L"a.url.txt"}, {L"a.txt.ico"}, {L"a.txt.ico"}},
    {"NameWithoutIcoIsTakenWhole", {L"X.url"}, {L"X"}, {L"X"}},
    {"OtherFilesGo", {L"X.url", L"desktop.ini", L"note.txt"}, {L"desktop.ini", L"note.txt", L"X.ico"}, {L"X.ico"}},
    {"JapaneseNames", {L"ニュース.url"}, {L"ニュース.ico", L"天気.ico"}, {L"ニュース.ico"}},
};

class Prune : public Upkeep, public ::testing::WithParamInterface<PruneCase> {};

TEST_P(Prune, KeepsExactlyTheIconsOfExistingShortcuts)
{
    const PruneCase& c = GetParam();
    for (const auto& name : c.favorites) {
        if (name.back() == L'\\')
            tree.MakeFolder(L"Favorites\\" + name.substr(0, name.size() - 1));
        else
            WriteShortcut(tree, L"Favorites\\" + name);
    }
    // Each case has at least one saved file, and writing it brings the save folder into being.
    // Without that folder ArrangeIcon would answer false.
    for (const auto& name : c.saved)
        tree.WriteRaw(L"SavedIEIcon\\" + name, "icon");

    EXPECT_TRUE(store.ArrangeIcon(fav, save));
    EXPECT_EQ(TreeOf(saveOnDisk), c.kept);
    // Kept and deleted files both count as a step: OtherFilesGo examines three files, keeps one
    // and ends at "3/99".
    EXPECT_EQ(Progress().CounterText(), std::to_wstring(c.saved.size()) + L"/99");
    EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Upkeep, Prune, ::testing::ValuesIn(kPruneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- ArrangeIcon, the tree ---

TEST_F(Upkeep, PrunesEveryLevelAndRemovesTwinsOfGoneFoldersWhole)
{
    WriteShortcut(tree, L"Favorites\\T.url");
    WriteShortcut(tree, L"Favorites\\Keep\\K.url");
    tree.MakeFolder(L"Favorites\\Keep\\Deep");
    for (const wchar_t* name : {L"T.ico", L"Z.ico", L"Keep\\K.ico", L"Keep\\old.ico", L"Keep\\Deep\\d.ico",
                                L"Gone\\G1.ico", L"Gone\\sub\\G2.ico"})
        tree.WriteRaw(std::wstring(L"SavedIEIcon\\") + name, "icon");
    // A twin without a Favorites folder goes even if it holds no files.
    tree.MakeFolder(L"SavedIEIcon\\Empty");

    EXPECT_TRUE(store.ArrangeIcon(fav, save));
    // Keep\Deep stays although pruning d.ico leaves it empty, because Favorites\Keep\Deep exists.
    // Twins are judged by their folder, not by their content.
    EXPECT_EQ(TreeOf(saveOnDisk), (std::set<std::wstring>{L"T.ico", L"Keep\\", L"Keep\\K.ico", L"Keep\\Deep\\"}));
    // T, Z, K, old and d were examined; nothing inside the removed twins.
    EXPECT_EQ(Progress().CounterText(), L"5/99");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Upkeep, ReadOnlyOrphanStopsOnlyTheRestOfItsFolder)
{
    tree.MakeFolder(L"Favorites\\Sub1\\Deep");
    tree.MakeFolder(L"Favorites\\Sub2");
    for (const wchar_t* name : {L"Sub1\\Deep\\D.ico", L"Sub1\\R.ico", L"Sub1\\Z.ico", L"Sub2\\S.ico", L"top.ico"})
        tree.WriteRaw(std::wstring(L"SavedIEIcon\\") + name, "icon");
    // Windows refuses to delete a read-only file, which makes this a failure in the middle of a
    // level.
    testsupport::SetReadOnly(tree.Path(L"SavedIEIcon\\Sub1\\R.ico"), true);

    // A failure inside a subfolder is reported there but not passed up, so the call for the top
    // level still answers true.
    EXPECT_TRUE(store.ArrangeIcon(fav, save));
    // Z.ico is an orphan as well, but it comes after R.ico and is never reached. D.ico, S.ico and
    // top.ico are the three that went.
    EXPECT_EQ(TreeOf(saveOnDisk),
              (std::set<std::wstring>{L"Sub1\\", L"Sub1\\Deep\\", L"Sub1\\R.ico", L"Sub1\\Z.ico", L"Sub2\\"}));
    // Sub1's subfolder came before its files; R failed before its step; Sub2 and the top went on.
    EXPECT_EQ(Progress().CounterText(), L"3/99");
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(IsReport(reports[0], L"CFavorites_ - ArrangeIcon", L"")) << reports[0];

    // That level on its own answers false.
    EXPECT_FALSE(store.ArrangeIcon(fav + L"\\Sub1", save + L"\\Sub1"));
    // R.ico is still read-only, so the second call fails on it again and adds its own report to
    // the one already in the log.
    EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(Upkeep, ReadOnlyContentOfAGoneTwinStopsItsLevel)
{
    WriteShortcut(tree, L"Favorites\\T.url");
    for (const wchar_t* name : {L"Gone\\a.ico", L"Gone\\ro.ico", L"T.ico", L"Z.ico"})
        tree.WriteRaw(std::wstring(L"SavedIEIcon\\") + name, "icon");
    testsupport::SetReadOnly(tree.Path(L"SavedIEIcon\\Gone\\ro.ico"), true);

    // Removing a gone twin is work of the level that contains it, not a pruning of its own. A
    // failure there makes that level answer false, unlike a failure inside a folder that still
    // exists.
    EXPECT_FALSE(store.ArrangeIcon(fav, save));
    // What was deleted before the failure stays deleted; the level's files were not examined.
    EXPECT_EQ(TreeOf(saveOnDisk), (std::set<std::wstring>{L"Gone\\", L"Gone\\ro.ico", L"T.ico", L"Z.ico"}));
    EXPECT_EQ(Progress().CounterText(), L"0/99");
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(IsReport(reports[0], L"CFavorites_ - ArrangeIcon", L"")) << reports[0];
}

TEST_F(Upkeep, MissingFavoritesFolderKeepsEveryTwin)
{
    // The Favorites folder was moved away during the run: nothing tells which shortcuts are gone.
    WriteShortcut(tree, L"Favorites\\A\\a.url");
    WriteShortcut(tree, L"Favorites\\t.url");
    // The mirroring needs Favorites, so it has to run before the folder is moved away.
    ASSERT_TRUE(store.MakeSaveFolder(fav, save));
    for (const wchar_t* name : {L"A\\a.ico", L"A\\orphan.ico", L"Old\\o.ico", L"t.ico", L"x.ico", L"note.txt"})
        tree.WriteRaw(std::wstring(L"SavedIEIcon\\") + name, "icon");
    const std::set<std::wstring> before = TreeOf(saveOnDisk);
    // `save` leads through Favorites by "..", but it still resolves once Favorites is gone. The
    // failure below therefore comes from the missing Favorites folder and not from an unreachable
    // save folder.
    ASSERT_TRUE(MoveFileW(fav.c_str(), tree.Path(L"Favorites (moved)").c_str()));

    EXPECT_FALSE(store.ArrangeIcon(fav, save));
    // Were a missing folder taken for an empty one, every icon here would count as an orphan,
    // a.ico and t.ico included.
    EXPECT_EQ(TreeOf(saveOnDisk), before);
    EXPECT_EQ(Progress().CounterText(), L"0/99");
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(IsReport(reports[0], L"CFavorites_ - ArrangeIcon", L"")) << reports[0];
}

TEST_F(Upkeep, MissingSaveFolderAnswersFalse)
{
    // Favorites exists from the fixture, but nothing has created the save folder.
    EXPECT_FALSE(store.ArrangeIcon(fav, save));
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(IsReport(reports[0], L"CFavorites_ - ArrangeIcon", L"")) << reports[0];
}

// --- ArrangeIcon, the icons that shortcuts name ---

namespace {

// How a shortcut spells the path of the saved file it names.
enum class Spelling {
    Long,       // the save folder's own path
    Short,      // the file system's short (8.3) form of it
    OtherCase,  // through "Favorites\\..\\" as a save writes it, upper-cased
};

struct Named {
    std::wstring shortcut; // under the Favorites folder
    std::wstring key;      // "IconFile" or "OriginalIcon"
    std::wstring saved;    // under the save folder
    // The default lets most rows of the table leave the spelling out.
    Spelling spelling = Spelling::Long;
};

struct NamedCase {
    const char* name;
    // They make sure that a twin has its counterpart, so that its files are pruned one by one
    // instead of the twin being removed whole.
    std::vector<std::wstring> folders; // Favorites folders without shortcuts
    std::vector<Named> shortcuts;
    std::vector<std::wstring> saved;
    std::set<std::wstring> kept; // the files of the save folder afterwards
};

void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.name; }

// In most rows no shortcut of the matching name lies in the matching folder, so the name
// comparison of kPruneCases would delete the icon and only the path written in a shortcut saves
// it. In TwinOfARenamedFolder, Alt is gone from Favorites, yet Alt\News.ico stays because
// Neu\News.url names it. The twin is then not removed whole: old.ico and Deep\older.ico beside it
// still go.
const NamedCase kNamedCases[] = {
    {"FavoriteMovedToAnotherFolder", {L"A"}, {{L"B\\News.url", L"IconFile", L"A\\News.ico"}}, {L"A\\News.ico"},
     {L"A\\News.ico"}},
    {"RenamedShortcut", {}, {{L"Daily.url", L"IconFile", L"News.ico"}}, {L"News.ico"}, {L"News.ico"}},
    {"CaseOnlyRename", {}, {{L"News.url", L"IconFile", L"news.ico"}}, {L"news.ico"}, {L"news.ico"}},
    {"CopyLeftAfterItsOriginalWasDeleted",
     {},
     {{L"News - コピー.url", L"IconFile", L"Sub\\News.ico", Spelling::OtherCase}},
     {L"Sub\\News.ico"},
     {L"Sub\\News.ico"}},
    {"TwinOfARenamedFolder",
     {},
     {{L"Neu\\News.url", L"IconFile", L"Alt\\News.ico"}},
     {L"Alt\\News.ico", L"Alt\\old.ico", L"Alt\\Deep\\older.ico"},
     {L"Alt\\News.ico"}},
    {"PathInItsShortForm",
     {L"Long Folder Name"},
     {{L"Moved.url", L"IconFile", L"Long Folder Name\\Long Icon Name.ico", Spelling::Short}},
     {L"Long Folder Name\\Long Icon Name.ico"},
     {L"Long Folder Name\\Long Icon Name.ico"}},
    {"KeptOriginalIcon", {}, {{L"Restored.url", L"OriginalIcon", L"Old\\Former.ico"}}, {L"Old\\Former.ico"},
     {L"Old\\Former.ico"}},
    {"OrphanIsStillPruned",
     {},
     {{L"News.url", L"IconFile", L"News.ico"}},
     {L"News.ico", L"Orphan.ico", L"Gone\\Orphan.ico"},
     {L"News.ico"}},
};

// The files under `root`, relative to it.
std::set<std::wstring> FilesOf(const std::wstring& root)
{
    // Folders are left out because MakeSaveFolder adds empty twins, such as B in the first case,
    // that have no bearing on which icons survive.
    std::set<std::wstring> files;
    for (const auto& entry : TreeOf(root))
        if (entry.back() != L'\\')
            files.insert(entry);
    return files;
}

} // namespace

class PruneNamed : public Upkeep, public ::testing::WithParamInterface<NamedCase> {
protected:
    [[nodiscard]] std::wstring Spelled(const Named& n) const
    {
        const std::wstring path = tree.Path(L"SavedIEIcon\\" + n.saved);
        switch (n.spelling) {
        case Spelling::Short: return platform::ShortPathOf(path);
        // Built on `save`, so it differs from `path` by the ".." step as well as by case.
        // Comparing the two texts without regard to case would not find them equal.
        case Spelling::OtherCase: return platform::UpperFileName(save + L"\\" + n.saved);
        case Spelling::Long: break;
        }
        return path;
    }
};

TEST_P(PruneNamed, KeepsEveryFileThatAShortcutNames)
{
    const NamedCase& c = GetParam();
    for (const auto& folder : c.folders)
        tree.MakeFolder(L"Favorites\\" + folder);
    // The saved files come before the shortcuts: the file system gives a short name to a file that
    // exists, and Spelled asks for it in the next loop.
    for (const auto& name : c.saved)
        tree.WriteRaw(L"SavedIEIcon\\" + name, testsupport::SolidIconBytes(0, 128, 255));
    for (const Named& n : c.shortcuts) {
        const std::wstring spelled = Spelled(n);
        if (n.spelling == Spelling::Short) {
            // On a volume without short names both spellings would be the same and the case would
            // prove nothing, so it fails instead. Upper-casing both sides keeps a mere difference
            // in case from passing as a short form.
            ASSERT_NE(platform::UpperFileName(spelled), platform::UpperFileName(tree.Path(L"SavedIEIcon\\" + n.saved)));
        }
        tree.WriteUrl(L"Favorites\\" + n.shortcut, {L"URL=http://127.0.0.1/", n.key + L"=" + spelled});
    }

    // A run: the twins mirrored and the shortcuts read at start-up, the pruning at shut-down.
    ASSERT_TRUE(store.MakeSaveFolder(fav, save));
    favorites::FavoriteArray read;
    // The array itself is not looked at. The call is here because a real run reads the shortcuts
    // between mirroring and pruning.
    ASSERT_TRUE(store.GetFavorites(fav, read));
    EXPECT_TRUE(store.ArrangeIcon(fav, save));
    EXPECT_EQ(FilesOf(saveOnDisk), c.kept);
    EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(Upkeep, PruneNamed, ::testing::ValuesIn(kNamedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Upkeep, AnIconSavedDuringTheRunStaysWhenItsShortcutMovesBeforeTheShutDown)
{
    const std::wstring icon = tree.WriteRaw(L"Icons\\chosen.ico", testsupport::SolidIconBytes(255, 0, 0));
    WriteShortcut(tree, L"Favorites\\A\\News.url");
    tree.MakeFolder(L"Favorites\\B");
    ASSERT_TRUE(store.MakeSaveFolder(fav, save));
    favorites::FavoriteArray read;
    ASSERT_TRUE(store.GetFavorites(fav, read));
    // News.url is the one shortcut in the tree, so it is the first record.
    favorites::FavoriteData record = read[0];
    // Relative to Favorites and with a leading backslash.
    record.sSubFolder = L"\\A";
    // The chosen icon lies outside the save folder; SaveIcon puts its copy at A\News.ico, the twin
    // of the shortcut's folder.
    record.sIconFile = icon;
    ASSERT_TRUE(store.SaveIcon(fav, record));
    // From here on A holds no News.url, so by name alone A\News.ico would be an orphan.
    ASSERT_TRUE(MoveFileW(tree.Path(L"Favorites\\A\\News.url").c_str(), tree.Path(L"Favorites\\B\\News.url").c_str()));

    EXPECT_TRUE(store.ArrangeIcon(fav, save));
    EXPECT_EQ(FilesOf(saveOnDisk), (std::set<std::wstring>{L"A\\News.ico"}));
    EXPECT_TRUE(Reports().empty());
}

// --- CheckFileExist ---

TEST_F(Upkeep, CheckFileExistComparesFileNamesExactly)
{
    WriteShortcut(tree, L"Favorites\\X.url");
    tree.WriteRaw(L"Favorites\\note.txt", "note");
    tree.MakeFolder(L"Favorites\\Y.url");

    EXPECT_TRUE(CFavoritesTestAccess::CheckFileExist(store, fav, L"X.url"));
    EXPECT_TRUE(CFavoritesTestAccess::CheckFileExist(store, fav, L"note.txt"));
    // The case has to match here, although Windows itself would open X.url under this name and the
    // pruning ignores case.
    EXPECT_FALSE(CFavoritesTestAccess::CheckFileExist(store, fav, L"x.url"));
    EXPECT_FALSE(CFavoritesTestAccess::CheckFileExist(store, fav, L"X"));
    // Y.url exists, but as a folder, and folders do not count as files.
    EXPECT_FALSE(CFavoritesTestAccess::CheckFileExist(store, fav, L"Y.url"));
    EXPECT_TRUE(Reports().empty());

    // A missing folder also answers false, but unlike a missing file it is reported, with the
    // system's error description as extra text instead of the path.
    EXPECT_FALSE(CFavoritesTestAccess::CheckFileExist(store, tree.Path(L"Missing"), L"X.url"));
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(IsReport(reports[0], L"CFavorites_ - CheckFileExist",
                         platform::DefaultDescription(platform::errPathNotFound)))
        << reports[0];
}

// --- ClearTempFolder ---

namespace {

// Removes what the folder holds, whoever put it there, and keeps the folder itself.
void EmptyTempFolder()
{
    std::error_code ignored;
    const std::wstring temp = CFavorites_::TempFolderPath();
    // Read-only marks are lifted first, since they would stop the deletion below. With an error
    // code the iterator does not throw: for a missing folder it equals the end at once and the
    // loop is skipped.
    for (auto it = std::filesystem::recursive_directory_iterator(temp, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        testsupport::SetReadOnly(it->path().wstring(), false);
    for (const auto& entry : std::filesystem::directory_iterator(temp, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

} // namespace

class TempFolder : public Upkeep {
protected:
    void SetUp() override
    {
        Upkeep::SetUp();
        // A test may have removed the folder, and the tests write straight into it.
        std::filesystem::create_directories(temp);
        EmptyTempFolder();
    }
    void TearDown() override
    {
        std::filesystem::create_directories(temp);
        // Also clears the read-only file that ReadOnlyFileStopsTheEmptying leaves behind, so the
        // next test starts with an empty folder.
        EmptyTempFolder();
        Upkeep::TearDown();
    }
    // The reading's fetch of the icon at "/a.ico" for the shortcut `name` of the Favorites folder.
    void FetchInto(const testsupport::HttpServer& server, const std::wstring& name)
    {
        // The fetched file is named after the whole shortcut name plus ".ico": "b.url" gives
        // "b.url.ico".
        tree.WriteUrl(L"Favorites\\" + name, {L"IconFile=" + server.WideUrl("/a.ico")});
        // ASSERT_TRUE leaves this helper only; the calling test records the failure but runs on.
        ASSERT_TRUE(CFavoritesTestAccess::GetIconPicture(store, fav, name));
    }
    const std::wstring temp = CFavorites_::TempFolderPath();
};

// The folder may be one of the user's: the shut-down deletes only what this run fetched, and a fetch takes
// another name than a file of theirs.
TEST_F(TempFolder, DeletesOnlyTheIconsThisRunFetched)
{
    testsupport::HttpServer server;
    const std::string icon = testsupport::SolidIconBytes(1, 2, 3);
    server.Serve("/a.ico", icon);
    const std::string theirs = "the user's own";
    testsupport::WriteBytes(temp + L"\\ニュース.url.ico", theirs); // the very name a fetch would take
    // Close to the name a fetch for b.url takes, but not the same, so that fetch gets its plain
    // name "b.url.ico".
    testsupport::WriteBytes(temp + L"\\b.ico", theirs);
    std::filesystem::create_directories(temp + L"\\sub");
    testsupport::WriteBytes(temp + L"\\sub\\c.ico", theirs);
    FetchInto(server, L"ニュース.url");
    FetchInto(server, L"b.url");
    // The plain name was taken, so the fetch put "(2)" before the extension.
    EXPECT_EQ(testsupport::ReadBytes(temp + L"\\ニュース.url(2).ico"), icon);
    EXPECT_EQ(testsupport::ReadBytes(temp + L"\\b.url.ico"), icon);

    EXPECT_TRUE(store.ClearTempFolder());
    EXPECT_EQ(TreeOf(temp), (std::set<std::wstring>{L"ニュース.url.ico", L"b.ico", L"sub\\", L"sub\\c.ico"}));
    // The listing shows that the names survived; the bytes show that no fetch wrote over the
    // user's files.
    for (const wchar_t* name : {L"ニュース.url.ico", L"b.ico", L"sub\\c.ico"})
        EXPECT_EQ(testsupport::ReadBytes(temp + L"\\" + name), theirs);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TempFolder, EmptyOrMissingFolderIsNoFailure)
{
    EXPECT_TRUE(store.ClearTempFolder());
    // Clearing empties the folder but does not remove it.
    EXPECT_TRUE(IsFolder(temp));

    std::filesystem::remove_all(temp);
    EXPECT_TRUE(store.ClearTempFolder());
    // A missing folder counts as already empty and is not created again.
    EXPECT_FALSE(IsFolder(temp));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TempFolder, ReadOnlyFileStopsTheEmptying)
{
    testsupport::HttpServer server;
    server.Serve("/a.ico", testsupport::SolidIconBytes(1, 2, 3));
    FetchInto(server, L"a.url");
    FetchInto(server, L"b.url");
    testsupport::SetReadOnly(temp + L"\\a.url.ico", true);

    EXPECT_FALSE(store.ClearTempFolder());
    EXPECT_TRUE(IsFile(temp + L"\\a.url.ico"));
    // b.url.ico could have been deleted, but the clearing stops at the first file that fails.
    EXPECT_TRUE(IsFile(temp + L"\\b.url.ico"));
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    // The extra text is the temporary folder, not the file that could not be deleted.
    EXPECT_TRUE(IsReport(reports[0], L"CFavorites_ - ClearTempFolder", temp)) << reports[0];
}
