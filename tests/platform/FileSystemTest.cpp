// File-system services over real folders: the "\..\" step, the listing order, snapshots, plain deletion, spellings.
#include "platform/FileSystem.h"

#include "support/Errors.h"
#include "support/FolderLink.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

using platform::FileSystem;
using testsupport::ErrorNumberOf;
using testsupport::TempTree;

namespace {

// Runs FileSystem and the folder and file objects it hands out against real entries built in a
// TempTree. Most checks look at the disk afterwards, through Exists, NamesOf or the bytes of a
// file, so that a wrong deletion shows and not just a wrong return value. Failures are compared by
// number through ErrorNumberOf, which gives 0 when nothing was thrown. The later tests cover names
// that plain Windows paths cannot reach, and links that lead out of a folder or back into it.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Serves file and folder lists alike and keeps their order, so comparing its result checks the
// order of a listing as well as its content.
template <typename T>
std::vector<std::wstring> NamesOf(const std::vector<T>& items)
{
    std::vector<std::wstring> names;
    for (const auto& item : items)
        names.push_back(item.Name());
    return names;
}

} // namespace

TEST(FileSystem, DotDotStepIsResolvedBySystem)
{
    TempTree tree;
    const std::wstring fav = tree.MakeFolder(L"お気に入り");
    tree.MakeFolder(L"SavedIEIcon");
    tree.WriteRaw(L"note.txt", "x");
    FileSystem fs;

    EXPECT_TRUE(fs.FolderExists(fav + L"\\..\\SavedIEIcon"));
    EXPECT_FALSE(fs.FolderExists(fav + L"\\..\\Missing"));
    EXPECT_FALSE(fs.FolderExists(fav + L"\\..\\note.txt")) << "a file is no folder";
    // The same name without the step is not found, so it was the ".." that led out of the first
    // folder.
    EXPECT_FALSE(fs.FolderExists(fav + L"\\SavedIEIcon"));

    auto saved = fs.GetFolder(fav + L"\\..\\SavedIEIcon");
    EXPECT_EQ(saved.Name(), L"SavedIEIcon");
    // Path() gives the resolved place, not the spelling that was passed in.
    EXPECT_EQ(saved.Path(), tree.Path(L"SavedIEIcon"));
    // A closing backslash must not leave the name empty.
    EXPECT_EQ(fs.GetFolder(fav + L"\\").Name(), L"お気に入り");
}

TEST(FileSystem, ListsInNtfsOrderOfUpperCasedNames)
{
    // Ordinal order of the upper-cased names: "_" and "[" come after the letters, full-width
    // letters after the Japanese ones, and "ａｂ" upper-cases to "ＡＢ", before "Ｂ".
    const std::vector<std::wstring> expected = {L"A",   L"a1", L"b",    L"B1.url", L"[a]", L"_x", L"~z",
                                                L"あ", L"ア", L"漢字", L"Ａ",     L"ａｂ", L"Ｂ"};
    TempTree tree;
    const std::wstring files = tree.MakeFolder(L"files");
    const std::wstring folders = tree.MakeFolder(L"folders");
    // Created from last to first, so a listing that merely followed the order of creation would
    // come out reversed and fail.
    for (auto it = expected.rbegin(); it != expected.rend(); ++it) {
        tree.WriteRaw(L"files\\" + *it, "x");
        tree.MakeFolder(L"folders\\" + *it);
    }
    tree.MakeFolder(L"files\\sub"); // a folder is no file
    tree.WriteRaw(L"folders\\file.txt", "x");
    FileSystem fs;

    EXPECT_EQ(NamesOf(fs.GetFolder(files).Files()), expected);
    EXPECT_EQ(NamesOf(fs.GetFolder(folders).SubFolders()), expected);
    // The count leaves out the folder "sub", just as Files() does.
    EXPECT_EQ(fs.GetFolder(files).FileCount(), expected.size());
    // Seven names, "A" to "~z", come before "あ", which puts it at index 7.
    EXPECT_EQ(fs.GetFolder(files).Files()[7].Path(), files + L"\\あ");
}

TEST(FileSystem, EmptyFolderHasNoFilesAndNoSubFolders)
{
    TempTree tree;
    // The FileSystem is a temporary that is gone after this statement, so the folder object has to
    // work without it.
    auto folder = FileSystem().GetFolder(tree.MakeFolder(L"empty"));
    EXPECT_EQ(folder.FileCount(), 0u);
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_TRUE(folder.SubFolders().empty());
}

TEST(FileSystem, ListingsAreSnapshotsWhileDeleting)
{
    TempTree tree;
    for (auto name : {L"1.ico", L"2.ico", L"3.ico", L"4.ico"})
        tree.WriteRaw(std::wstring(L"f\\") + name, "x");
    // Each folder holds a file, so deleting it has to take its content along; a bare
    // RemoveDirectory would fail here.
    for (auto name : {L"A", L"B", L"C"})
        tree.WriteRaw(std::wstring(L"f\\") + name + L"\\inner.ico", "x");
    auto folder = FileSystem().GetFolder(tree.Path(L"f"));

    std::vector<std::wstring> walked;
    // The loop deletes what it walks. It relies on Files() having read the whole list beforehand;
    // a listing still being read from the disk could skip entries.
    for (const auto& file : folder.Files()) {
        walked.push_back(file.Name());
        file.Delete();
    }
    for (const auto& sub : folder.SubFolders()) {
        walked.push_back(sub.Name());
        sub.Delete();
    }
    EXPECT_EQ(walked, (std::vector<std::wstring>{L"1.ico", L"2.ico", L"3.ico", L"4.ico", L"A", L"B", L"C"}));
    // The same folder object now reports nothing, so a snapshot belongs to one call and the next
    // call reads the disk again.
    EXPECT_EQ(folder.FileCount(), 0u);
    EXPECT_TRUE(folder.SubFolders().empty());
}

TEST(FileSystem, ReadOnlyFileIsNotForced)
{
    TempTree tree;
    const std::wstring path = tree.WriteRaw(L"保存.ico", "icon");
    testsupport::SetReadOnly(path, true);
    FileSystem fs;

    // Deleting by path and deleting through a listed file must refuse alike, and neither may clear
    // the attribute to get its way.
    EXPECT_EQ(ErrorNumberOf([&] { fs.DeleteFileAt(path); }), platform::errPermissionDenied);
    EXPECT_EQ(ErrorNumberOf([&] { fs.GetFolder(tree.Root()).Files().at(0).Delete(); }),
              platform::errPermissionDenied);
    EXPECT_TRUE(Exists(path));

    EXPECT_EQ(ErrorNumberOf([&] { fs.DeleteFileAt(tree.Path(L"missing.ico")); }), platform::errFileNotFound);
    // With the attribute cleared the same call succeeds, which shows that nothing else stood in
    // the way.
    testsupport::SetReadOnly(path, false);
    fs.DeleteFileAt(path);
    EXPECT_FALSE(Exists(path));
}

TEST(FileSystem, FolderWithReadOnlyContentIsNotForced)
{
    TempTree tree;
    tree.WriteRaw(L"save\\a.ico", "x");
    // This file stops the deletion midway: "a.ico" is reached before it and "c.ico" would come
    // after it.
    const std::wstring locked = tree.WriteRaw(L"save\\deep\\b.ico", "x");
    tree.WriteRaw(L"save\\deep\\c.ico", "x");
    testsupport::SetReadOnly(locked, true);
    FileSystem fs;

    EXPECT_EQ(ErrorNumberOf([&] { fs.DeleteFolderAt(tree.Path(L"save")); }), platform::errPermissionDenied);
    // What came before the read-only file in the walk is gone; it and the rest stay.
    EXPECT_FALSE(Exists(tree.Path(L"save\\a.ico")));
    EXPECT_TRUE(Exists(locked));
    EXPECT_TRUE(Exists(tree.Path(L"save\\deep\\c.ico")));

    testsupport::SetReadOnly(locked, false);
    // A deletion that failed halfway can be repeated once the obstacle is gone; it takes what the
    // first one left.
    fs.GetFolder(tree.Path(L"save")).Delete();
    EXPECT_FALSE(fs.FolderExists(tree.Path(L"save")));
}

TEST(FileSystem, CreatesOneLevelOnly)
{
    TempTree tree;
    tree.WriteRaw(L"taken", "x");
    FileSystem fs;

    // The missing parent is reported and not created on the way.
    EXPECT_EQ(ErrorNumberOf([&] { fs.CreateFolder(tree.Path(L"missing\\child")); }), platform::errPathNotFound);
    EXPECT_FALSE(fs.FolderExists(tree.Path(L"missing")));
    // A file of that name blocks the new folder with the same number that an existing folder gives
    // below.
    EXPECT_EQ(ErrorNumberOf([&] { fs.CreateFolder(tree.Path(L"taken")); }), platform::errFileExists);

    auto made = fs.CreateFolder(tree.Path(L"新しいフォルダ"));
    EXPECT_EQ(made.Name(), L"新しいフォルダ");
    EXPECT_TRUE(fs.FolderExists(tree.Path(L"新しいフォルダ")));
    EXPECT_EQ(ErrorNumberOf([&] { fs.CreateFolder(tree.Path(L"新しいフォルダ")); }), platform::errFileExists);
}

TEST(FileSystem, MissingFolderCannotBeTaken)
{
    TempTree tree;
    FileSystem fs;
    EXPECT_EQ(ErrorNumberOf([&] { (void)fs.GetFolder(tree.Path(L"missing")); }), platform::errPathNotFound);
    EXPECT_EQ(ErrorNumberOf([&] { fs.DeleteFolderAt(tree.Path(L"missing")); }), platform::errPathNotFound);
}

TEST(FileSystem, SpecialFoldersAreTheWindowsAndSystemFolders)
{
    wchar_t windows[MAX_PATH] = {};
    wchar_t system[MAX_PATH] = {};
    // The expected paths are asked of the system, since the drive and the folder names differ
    // between machines.
    GetWindowsDirectoryW(windows, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    FileSystem fs;
    EXPECT_EQ(fs.GetSpecialFolder(0).Path(), windows);
    EXPECT_EQ(fs.GetSpecialFolder(1).Path(), system);
    EXPECT_FALSE(fs.GetSpecialFolder(0).Name().empty());
    // 0 and 1 are accepted above; 2 is the first number past them and is refused.
    EXPECT_EQ(ErrorNumberOf([&] { (void)fs.GetSpecialFolder(2); }), platform::errInvalidArgument);
}

TEST(FileSystem, EverySpellingOfOneFileComparesAsOne)
{
    TempTree tree;
    const std::wstring file = tree.WriteRaw(L"Long Folder Name\\ニュース サイト.ico", "x");
    const std::wstring other = tree.WriteRaw(L"Long Folder Name\\ニュース.ico", "x");
    const std::wstring shortForm = platform::ShortPathOf(file);
    // The test needs a volume that keeps short names. These two checks stop it where there is no
    // short form or where it equals the long name, since the loop below would then prove nothing
    // about short names.
    ASSERT_FALSE(shortForm.empty());
    ASSERT_NE(platform::UpperFileName(shortForm), platform::UpperFileName(file));
    std::wstring lower = file;
    // Changes the buffer in place and by length, so the string keeps its size.
    CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));

    const std::wstring key = platform::ComparablePath(file);
    // The short form, another case, a detour through ".." and the literal prefix must all lead to
    // the key of the plain path.
    const std::wstring spellings[] = {shortForm, lower,
                                      tree.Path(L"Long Folder Name\\..\\Long Folder Name\\ニュース サイト.ico"),
                                      L"\\\\?\\" + file};
    for (const std::wstring& spelling : spellings)
        EXPECT_EQ(platform::ComparablePath(spelling), key) << spelling;
    // Guards against a key so coarse that different files share it; the two names begin with the
    // same word.
    EXPECT_NE(platform::ComparablePath(other), key);
}

// --- Names the system would take for others, and folder links ---

namespace {

// Written through the "\\?\" form, since the plain path of "a." names "a".
void WriteLiteral(const std::wstring& path, const std::string& bytes)
{
    // Behind the prefix the system takes the rest literally, so the path must be absolute, with
    // backslashes and without "..".
    testsupport::WriteBytes(L"\\\\?\\" + path, bytes);
}

} // namespace

TEST(FileSystem, EntriesWithAFinalDotOrBlankAreReachedThemselves)
{
    TempTree tree;
    // Three files whose names differ just in a final dot or blank. Each has bytes of its own, so
    // the content tells which one an operation really reached.
    tree.WriteRaw(L"f\\a", "plain");
    WriteLiteral(tree.Path(L"f\\a."), "dot");
    WriteLiteral(tree.Path(L"f\\a "), "blank");
    tree.WriteRaw(L"f\\d\\inner", "plain folder");
    // The prefix is needed here too; without it the system would drop the dot and find "d" already
    // there.
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + tree.Path(L"f\\d.")).c_str(), nullptr));
    WriteLiteral(tree.Path(L"f\\d.\\inner"), "dot folder");
    FileSystem fs;

    auto folder = fs.GetFolder(tree.Path(L"f"));
    // "a" is the beginning of the other two and comes first; the blank (0x20) sorts before the dot
    // (0x2E).
    EXPECT_EQ(NamesOf(folder.Files()), (std::vector<std::wstring>{L"a", L"a ", L"a."}));
    const auto subFolders = folder.SubFolders();
    ASSERT_EQ(NamesOf(subFolders), (std::vector<std::wstring>{L"d", L"d."}));
    EXPECT_EQ(subFolders[1].Path(), tree.Path(L"f\\d."));
    EXPECT_EQ(NamesOf(subFolders[1].Files()), std::vector<std::wstring>{L"inner"});
    EXPECT_TRUE(fs.FolderExists(tree.Path(L"f\\d.")));
    // The step through "x" is resolved although no such folder exists, and the final dot survives
    // it.
    EXPECT_EQ(fs.GetFolder(tree.Path(L"f\\x\\..\\d.")).Path(), tree.Path(L"f\\d."));

    // Index 2 is "a." as long as the three files are there, so this has to run before "a " is
    // deleted.
    folder.Files()[2].Delete();
    fs.DeleteFileAt(tree.Path(L"f\\a "));
    fs.DeleteFolderAt(tree.Path(L"f\\d."));
    EXPECT_EQ(NamesOf(folder.Files()), std::vector<std::wstring>{L"a"});
    // The plain neighbours must outlive the deletions, with their own bytes; a dropped dot or
    // blank would have hit them instead.
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"f\\a")), "plain");
    EXPECT_EQ(NamesOf(folder.SubFolders()), std::vector<std::wstring>{L"d"});
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"f\\d\\inner")), "plain folder");

    const std::wstring made = fs.CreateFolder(tree.Path(L"f\\new.")).Path();
    EXPECT_EQ(made, tree.Path(L"f\\new."));
    // Had the dot been lost on creation, the folder would be found under this name.
    EXPECT_FALSE(fs.FolderExists(tree.Path(L"f\\new")));
    fs.DeleteFolderAt(made);
}

TEST(FileSystem, AFolderLinkIsNoSubfolderAndIsNeverDeletedThrough)
{
    TempTree tree;
    tree.WriteRaw(L"outside\\kept.ico", "outside");
    tree.WriteRaw(L"outside\\deep\\kept2.ico", "outside");
    tree.WriteRaw(L"save\\gone\\own.ico", "own");
    tree.MakeFolder(L"save\\real");
    // Lies inside the folder to be deleted and leads out of it, so a deletion that followed it
    // would destroy the files in "outside".
    testsupport::FolderLink link(tree.Path(L"save\\gone\\link"), tree.Path(L"outside"));
    ASSERT_TRUE(link.Ok());
    // Leads back to the folder that contains it; a walk that followed it would go round in
    // circles.
    testsupport::FolderLink up(tree.Path(L"save\\up"), tree.Path(L"save"));
    ASSERT_TRUE(up.Ok());
    FileSystem fs;

    EXPECT_EQ(NamesOf(fs.GetFolder(tree.Path(L"save")).SubFolders()), (std::vector<std::wstring>{L"gone", L"real"}));
    EXPECT_TRUE(fs.GetFolder(tree.Path(L"save\\gone")).SubFolders().empty());
    // The link is not listed as a file either; "own.ico" is the one entry.
    EXPECT_TRUE(fs.GetFolder(tree.Path(L"save\\gone")).Files().size() == 1);

    // Where the system can delete the link itself the folder goes whole; under Wine, which deletes only through
    // a link, the deletion fails and the link stays. Either way, what the link leads to stays.
    const int32_t error = ErrorNumberOf([&] { fs.DeleteFolderAt(tree.Path(L"save\\gone")); });
    // The link's survival tells which of the two cases applies, so the test needs no check for
    // Wine itself.
    if (testsupport::IsFolderLink(link.Path())) {
        EXPECT_EQ(error, platform::errPathFileAccess);
    } else {
        EXPECT_EQ(error, 0);
        EXPECT_FALSE(fs.FolderExists(tree.Path(L"save\\gone")));
    }
    // True in both cases: the folder's own file goes even where the link makes the deletion fail.
    EXPECT_FALSE(Exists(tree.Path(L"save\\gone\\own.ico")));
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"outside\\kept.ico")), "outside");
    EXPECT_EQ(testsupport::ReadBytes(tree.Path(L"outside\\deep\\kept2.ico")), "outside");
}
