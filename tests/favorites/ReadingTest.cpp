// The first load over real shortcut trees in code page 932: order, fields, icons, fetches, failures and the counter.
#include "favorites/CFavorites_.h"

#include "dialogs/frmProgress.h"
#include "platform/Text.h"
#include "support/BitmapFile.h"
#include "support/DebugLog.h"
#include "support/FavoritesRedirect.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"
#include "support/StoreAccess.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using favorites::CFavorites_;
using favorites::FavoriteArray;
using favorites::FavoriteData;
using Access = favorites::CFavoritesTestAccess;
using testsupport::ReadBytes;
using testsupport::SolidIconBytes;
using testsupport::TempTree;

namespace {

// Widens character by character, which is right for ASCII alone; bytes of code page 932 would come
// out as wrong characters. Used for the closed port's address.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The log's text decoded from code page 932 (the log writes the system's code page).
std::wstring LogText()
{
    const std::string bytes = testsupport::DebugLogBytes();
    // MultiByteToWideChar fails on a length of zero, so an empty log is answered here.
    if (bytes.empty())
        return {};
    // The first call, without a buffer, gives the number of wide characters; the second fills a
    // string of that size. The byte length is passed explicitly, so no terminator is counted.
    int n = MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), n);
    return text;
}

// Gives the shared counter's result as an int, so that it compares directly with the int counts in
// the tests and in FailingSource.
int Occurrences(const std::wstring& text, const std::wstring& part)
{
    return static_cast<int>(testsupport::Occurrences(text, part));
}

// Stands once in each report, so counting it counts the reports in the log.
const std::wstring kReport = L"関数でエラー発生";
// The further line that a missing or overlong local icon adds to its report. Failures of existing
// files and of web addresses are expected without it.
const std::wstring kLongPath = L"パス名が長すぎる可能性があります";

// Every file of the tree with its bytes, to show that reading changes nothing.
std::map<std::wstring, std::string> Snapshot(const std::wstring& root)
{
    // Keyed by full path, so two snapshots are equal only if the same files exist with the same
    // bytes. Empty folders leave no trace in it.
    std::map<std::wstring, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().wstring()] = ReadBytes(entry.path().wstring());
    return files;
}

// Gives the first record with this name whatever its subfolder, so a test using it needs names
// that are unique in the whole tree. The pointer leads into the array and holds only while that
// array is unchanged; without a match it is null.
const FavoriteData* Find(const FavoriteArray& records, const std::wstring& name)
{
    for (const FavoriteData& record : records)
        if (record.sFavoriteName == name)
            return &record;
    return nullptr;
}

// Files that are not read as shortcuts still take up a record with an empty name, so this can be
// less than the array's size.
int Filled(const FavoriteArray& records)
{
    int n = 0;
    for (const FavoriteData& record : records)
        n += !record.sFavoriteName.empty();
    return n;
}

// A Favorites folder of the test's own, the store, an empty log and the progress window.
class Reading : public ::testing::Test {
protected:
    // The folder must exist before the redirect points at it, which the order of the members
    // ensures, not the order written here.
    Reading() : m_fav(m_tree.MakeFolder(L"Favorites")), m_redirect(m_fav) {}

    void SetUp() override
    {
        testsupport::ClearDebugLog();
        // Fetched icons go to the store's own temp folder and not into the test's tree, so those
        // of an earlier test are removed lest they pass for this one's.
        testsupport::RemoveFilesOf(CFavorites_::TempFolderPath());
        // Reading shows its progress in this window, and Counter takes its text from there.
        dialogs::frmProgress::Instance().Load();
    }
    void TearDown() override
    {
        // Matches the Load in SetUp, so each test starts with a freshly loaded window and counter.
        dialogs::frmProgress::Instance().Unload();
        testsupport::ClearDebugLog();
    }

    // Only builds the path; nothing is created or checked.
    std::wstring Fav(const std::wstring& relative) const { return m_fav + L"\\" + relative; }
    // Takes a path below Favorites, creates the subfolders it names, and returns the full path of
    // the shortcut.
    std::wstring WriteUrl(const std::wstring& relative, std::initializer_list<std::wstring_view> lines) const
    {
        return m_tree.WriteUrl(L"Favorites\\" + relative, lines);
    }
    // Reads the tree the way the main window does, with the path the shell gives.
    bool Read(FavoriteArray& records) { return m_store.GetFavorites(m_store.GetFavoritesFolder(), records); }
    // The text is filled records over files found: five shortcuts beside one text file show as
    // 5/6.
    static std::wstring Counter() { return dialogs::frmProgress::Instance().CounterText(); }
    // Where a fetched icon is expected. The name is given in full: the icon of web.url is
    // web.url.ico.
    static std::wstring Fetched(const std::wstring& name) { return CFavorites_::TempFolderPath() + L"\\" + name; }

    // Members are built in this order and destroyed in reverse: the tree comes first because m_fav
    // is a folder in it, and the redirect ends before the tree is removed.
    TempTree m_tree;
    std::wstring m_fav;
    testsupport::FavoritesRedirect m_redirect;
    CFavorites_ m_store;
};

TEST_F(Reading, SubfoldersComeFirstDepthFirstWithTheirSubFolder)
{
    // Written c before b, so the order b, c expected below cannot come from the order of creation.
    WriteUrl(L"c.url", {L"URL=http://c/"});
    WriteUrl(L"b.url", {L"URL=http://b/"});
    WriteUrl(L"A\\a1.url", {L"URL=http://a1/"});
    WriteUrl(L"A\\B\\deep.url", {L"URL=http://deep/"});
    WriteUrl(L"ニュース\\記事.url", {L"URL=http://例え.jp/ページ"});
    m_tree.WriteText(L"Favorites\\A\\notes.txt", L"not a shortcut");
    m_tree.MakeFolder(L"Favorites\\Empty");
    // Stops here unless the redirect has taken hold; otherwise the read would go through some
    // other folder.
    ASSERT_EQ(m_store.GetFavoritesFolder(), m_fav);

    FavoriteArray records(3); // earlier contents are dropped
    records[0].sFavoriteName = L"stale";
    ASSERT_TRUE(Read(records));

    // Five shortcuts and notes.txt make six records. The empty folder adds none.
    ASSERT_EQ(records.size(), 6u);
    // A folder's subfolders come before its own files at each level, so \A\B precedes \A and the
    // files at the top come last.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"deep", L"\\A\\B"}, {L"a1", L"\\A"}, {L"記事", L"\\ニュース"}, {L"b", L""}, {L"c", L""}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(records[i].sFavoriteName, expected[i].first) << i;
        EXPECT_EQ(records[i].sSubFolder, expected[i].second) << i;
    }
    EXPECT_EQ(records[2].sURL, L"http://例え.jp/ページ");
    EXPECT_EQ(records[3].sURL, L"http://b/");
    // The filled records stand together at the front, and the place counted for notes.txt stays
    // blank at the end.
    EXPECT_EQ(records[5].sFavoriteName, L"");
    EXPECT_EQ(Access::FavoriteNum(m_store), 6);
    EXPECT_EQ(Counter(), L"5/6");
    EXPECT_EQ(LogText(), L"");
}

// The name must hold ".url" in lower case, anywhere in it, and each occurrence is taken out:
// a.url.url becomes a, and c.url.txt becomes c.txt. B.URL and d.Url are passed over but still
// counted as files, hence 2/4.
TEST_F(Reading, NamesHoldingUrlInExactCaseAreRead)
{
    WriteUrl(L"a.url.url", {L"URL=http://a/"});
    WriteUrl(L"B.URL", {L"URL=http://b/"});
    WriteUrl(L"c.url.txt", {L"URL=http://c/"});
    WriteUrl(L"d.Url", {L"URL=http://d/"});

    FavoriteArray records;
    ASSERT_TRUE(Read(records));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].sFavoriteName, L"a");
    EXPECT_EQ(records[1].sFavoriteName, L"c.txt");
    EXPECT_EQ(records[1].sURL, L"http://c/");
    EXPECT_EQ(Filled(records), 2);
    EXPECT_EQ(Counter(), L"2/4");
}

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. An empty value falls back to 0,
// blanks around 12 are ignored, and 32767 is the largest value an int16_t holds. None of these is
// an error, so the log stays empty.
TEST_F(Reading, IconIndexRoundsHalfToEven)
{
    const std::vector<std::pair<std::wstring, int16_t>> cases = {
        {L"", 0}, {L"7", 7}, {L"-3", -3}, {L"2.5", 2}, {L"3.5", 4}, {L" 12 ", 12}, {L"32767", 32767}};
    // Each file is named after its place in the table, so the second loop can find its record
    // without relying on the reading order.
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::wstring line = L"IconIndex=" + cases[i].first;
        WriteUrl(L"i" + std::to_wstring(i) + L".url", {line});
    }
    FavoriteArray records;
    ASSERT_TRUE(Read(records));
    for (size_t i = 0; i < cases.size(); ++i) {
        const FavoriteData* record = Find(records, L"i" + std::to_wstring(i));
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->iIconIndex, cases[i].second) << cases[i].first;
    }
    EXPECT_EQ(LogText(), L"");
}

TEST_F(Reading, IconFileKinds)
{
    testsupport::HttpServer server;
    const std::string webIcon = SolidIconBytes(200, 10, 10);
    server.Serve("/fav.ico", webIcon);
    server.Serve("/lib.dll.ico", webIcon);
    const std::wstring localIcon = m_tree.WriteRaw(L"icons\\アイコン.ico", SolidIconBytes(10, 200, 10));
    const std::wstring shell32 = m_store.Shell32DLL();
    // There is no IconFile key here, so the source becomes url.dll, while the index is still taken
    // from the file.
    WriteUrl(L"empty.url", {L"URL=http://e/", L"IconIndex=5"});
    WriteUrl(L"dll.url", {L"IconFile=" + shell32, L"IconIndex=12"});
    WriteUrl(L"local.url", {L"IconFile=" + localIcon});
    WriteUrl(L"web.url", {L"IconFile=" + server.WideUrl("/fav.ico")});
    WriteUrl(L"webdll.url", {L"IconFile=" + server.WideUrl("/lib.dll.ico")});

    FavoriteArray records;
    ASSERT_TRUE(Read(records));

    const FavoriteData* empty = Find(records, L"empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->pBefore);
    EXPECT_EQ(empty->sIconFile, m_store.URLDLL());
    EXPECT_EQ(empty->iIconIndex, 5);

    const FavoriteData* dll = Find(records, L"dll");
    ASSERT_NE(dll, nullptr);
    // A library source gives no picture at this stage: the record keeps just the path and the
    // index. pBefore is filled for icon files, local or fetched.
    EXPECT_FALSE(dll->pBefore);
    EXPECT_EQ(dll->sIconFile, shell32);
    EXPECT_EQ(dll->iIconIndex, 12);

    const FavoriteData* local = Find(records, L"local");
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->pBefore);
    EXPECT_EQ(local->sIconFile, localIcon);

    const FavoriteData* web = Find(records, L"web");
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->pBefore);
    // The record holds the path of the fetched copy, not the address that stands in the shortcut.
    EXPECT_EQ(web->sIconFile, Fetched(L"web.url.ico"));
    EXPECT_EQ(ReadBytes(web->sIconFile), webIcon);

    // The web test comes first: an address holding ".dll" is still fetched.
    const FavoriteData* webDll = Find(records, L"webdll");
    ASSERT_NE(webDll, nullptr);
    EXPECT_TRUE(webDll->pBefore);
    EXPECT_EQ(webDll->sIconFile, Fetched(L"webdll.url.ico"));
    // One request for each of the two web shortcuts; the other three cause none.
    EXPECT_EQ(server.Requests(), 2);
    EXPECT_EQ(LogText(), L"");
}

// A source that gives no picture: the record's source stays "", the log holds what is stated.
struct FailingSource {
    // Label shown by SCOPED_TRACE when a check of this case fails.
    const char* what;
    std::wstring iconFile;  // "" here: filled in by the test
    // How often both kReport and the GetIconPicture mark must occur. It is 0 for the refused
    // connection, which leaves no line at all.
    int reports;
    // How often kLongPath must occur: 1 for the two local files that cannot be found, 0 for the
    // rest.
    int longPathLines;
};

TEST_F(Reading, IconSourcesThatGiveNoPicture)
{
    testsupport::HttpServer server;
    server.ServeErrorPage("/error.ico");
    // Pads the path well past 254 bytes wherever the tree lies: with a Favorites path of 60
    // characters there are 240 x's, and 60 + 1 + 240 + 4 makes 305.
    const std::wstring longPath = m_fav + L"\\" + std::wstring(std::max<size_t>(300 - m_fav.size(), 8), L'x') + L".ico";
    // This file exists, so its failure must differ from that of a missing one: one report and no
    // kLongPath line.
    m_tree.WriteRaw(L"fake.exe", "MZ\x90\x00 not really a program");
    const std::vector<FailingSource> cases = {
        {"a missing local icon", m_tree.Path(L"無い.ico"), 1, 1},
        {"a local path over 254 bytes", longPath, 1, 1},
        {"an executable", m_tree.Path(L"fake.exe"), 1, 0},
        {"an icon library in capitals", L"C:\\windows\\system32\\SHELL32.DLL", 1, 0},
        {"an error page", server.WideUrl("/error.ico"), 1, 0},
        {"an address that answers 404", server.WideUrl("/missing.ico"), 1, 0},
        {"a refused connection", Wide(testsupport::HttpServer::ClosedPortUrl("/a.ico")), 0, 0},
    };
    for (const FailingSource& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the counts below belong to this case alone.
        testsupport::ClearDebugLog();
        const std::wstring file = WriteUrl(L"s.url", {L"IconFile=" + c.iconFile});
        // Taken after the shortcut is written, so that the comparison covers its bytes too.
        const auto before = Snapshot(m_fav);

        // Called directly, not through GetFavorites, so what is logged and left in IconPath comes
        // from this one source.
        EXPECT_FALSE(Access::GetIconPicture(m_store, m_fav, L"s.url"));
        EXPECT_EQ(Access::IconPath(m_store), L"");
        const std::wstring log = LogText();
        EXPECT_EQ(Occurrences(log, kReport), c.reports) << log;
        EXPECT_EQ(Occurrences(log, kLongPath), c.longPathLines) << log;
        EXPECT_EQ(Occurrences(log, L"CFavorites_ - GetIconPicture"), c.reports) << log;
        EXPECT_EQ(Snapshot(m_fav), before);
        DeleteFileW(file.c_str());
    }
    // A page fetched but no picture: the report names the fetched file, as far as the log's field holds it
    // (the shortcut fetched again keeps its own name).
    WriteUrl(L"s.url", {L"IconFile=" + server.WideUrl("/error.ico")});
    // The loop's last case has run by now; clearing makes the single entry expected below the one
    // for this fetch.
    testsupport::ClearDebugLog();
    EXPECT_FALSE(Access::GetIconPicture(m_store, m_fav, L"s.url"));
    const std::vector<std::string> entries = testsupport::DebugLogTexts();
    ASSERT_EQ(entries.size(), 1u) << LogText();
    EXPECT_TRUE(testsupport::CarriesInfo(platform::FromAnsi(entries[0]), Fetched(L"s.url.ico"))) << LogText();
}

// A bitmap whose header claims far more pixels than its file holds, served by a site or named as a local icon
// file: each favorite is read without a picture and with one report, and the reading goes on to the next.
TEST_F(Reading, ABitmapLyingAboutItsSizeIsNoPictureAndTheReadingGoesOn)
{
    testsupport::HttpServer server;
    server.Serve("/huge.ico", testsupport::OversizedBitmapBytes());
    const std::wstring local = m_tree.WriteRaw(L"huge.bmp", testsupport::OversizedBitmapBytes());
    const std::wstring good = m_tree.WriteRaw(L"good.ico", SolidIconBytes(10, 200, 10));
    WriteUrl(L"a.url", {L"IconFile=" + server.WideUrl("/huge.ico")});
    WriteUrl(L"b.url", {L"IconFile=" + local});
    // Comes after the two bad ones in reading order, so its picture shows that neither of them
    // ended the reading.
    WriteUrl(L"c.url", {L"IconFile=" + good});

    FavoriteArray records;
    ASSERT_TRUE(Read(records));
    ASSERT_EQ(Filled(records), 3);
    for (const wchar_t* name : {L"a", L"b"}) {
        const FavoriteData* record = Find(records, name);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->pBefore);
        EXPECT_EQ(record->sIconFile, L"");
    }
    EXPECT_TRUE(Find(records, L"c")->pBefore);
    const std::wstring log = LogText();
    // The same two reports are counted by method, by number and by report text, so a further
    // report of another kind would show up in the last count.
    EXPECT_EQ(Occurrences(log, L"CFavorites_ - GetIconPicture"), 2) << log;
    EXPECT_EQ(Occurrences(log, L"（481）"), 2) << log;
    EXPECT_EQ(Occurrences(log, kReport), 2) << log;
    // A favorite whose picture failed still counts as read.
    EXPECT_EQ(Counter(), L"3/3");
}

TEST_F(Reading, MissingLocalIconInTheTreeLeavesEmptySourceAndTwoLines)
{
    // The index and the address are valid, so only the icon can fail; the index must still arrive
    // as 3.
    WriteUrl(L"gone.url", {L"IconFile=" + m_tree.Path(L"gone.ico"), L"IconIndex=3", L"URL=http://g/"});
    FavoriteArray records;
    ASSERT_TRUE(Read(records));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sFavoriteName, L"gone");
    EXPECT_FALSE(records[0].pBefore);
    // Empty, and not url.dll: that default belongs to a shortcut without an icon, not to one whose
    // icon could not be loaded.
    EXPECT_EQ(records[0].sIconFile, L"");
    EXPECT_EQ(records[0].iIconIndex, 3);
    const std::wstring log = LogText();
    EXPECT_EQ(Occurrences(log, kReport), 1);
    EXPECT_EQ(Occurrences(log, L"（53）"), 1) << log;
    EXPECT_EQ(Occurrences(log, kLongPath), 1);
    EXPECT_EQ(Counter(), L"1/1");
}

// A refused connection is passed over in silence, unlike an answer such as a 404 or an error page,
// which gives one report. The favorite itself is read and counted as usual.
TEST_F(Reading, UnreachableIconGivesNoPictureAndNoLine)
{
    WriteUrl(L"off.url", {L"IconFile=" + Wide(testsupport::HttpServer::ClosedPortUrl("/a.ico"))});
    FavoriteArray records;
    ASSERT_TRUE(Read(records));
    EXPECT_EQ(records[0].sFavoriteName, L"off");
    EXPECT_FALSE(records[0].pBefore);
    EXPECT_EQ(records[0].sIconFile, L"");
    EXPECT_EQ(LogText(), L"");
    EXPECT_EQ(Counter(), L"1/1");
}

TEST_F(Reading, BadIconIndexIsReportedAndReadAsZero)
{
    // The bad index stands between two good ones in the same folder, so the checks show that it
    // affects neither the shortcut before it nor the one after.
    WriteUrl(L"M\\1.url", {L"URL=http://1/", L"IconIndex=1"});
    WriteUrl(L"M\\2.url", {L"URL=http://2/", L"IconIndex=abc"});
    WriteUrl(L"M\\3.url", {L"URL=http://3/", L"IconIndex=3"});
    WriteUrl(L"N\\n.url", {L"URL=http://n/"});
    WriteUrl(L"t.url", {L"URL=http://t/"});

    FavoriteArray records;
    ASSERT_TRUE(Read(records));
    ASSERT_EQ(records.size(), 5u);
    const wchar_t* names[] = {L"1", L"2", L"3", L"n", L"t"};
    const int16_t indexes[] = {1, 0, 3, 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].sFavoriteName, names[i]);
        EXPECT_EQ(records[i].iIconIndex, indexes[i]) << i;
        // The address is read for the bad record too: the failed conversion costs the index alone.
        EXPECT_EQ(records[i].sURL, L"http://" + std::wstring(names[i]) + L"/");
    }
    EXPECT_EQ(records[1].sSubFolder, L"\\M");
    EXPECT_EQ(records[1].sFileName, L"2.url");
    const std::wstring log = LogText();
    EXPECT_EQ(Occurrences(log, kReport), 1) << log;
    EXPECT_EQ(Occurrences(log, L"CFavorites_ - GetFavoriteData"), 1) << log;
    EXPECT_EQ(Occurrences(log, L"（13）"), 1) << log;
    const std::vector<std::string> entries = testsupport::DebugLogTexts();
    ASSERT_EQ(entries.size(), 1u);
    // The report carries the folder that holds the shortcut, not the shortcut's own path.
    EXPECT_TRUE(testsupport::CarriesInfo(platform::FromAnsi(entries[0]), Fav(L"M"))) << log;
    EXPECT_EQ(Counter(), L"5/5");
}

TEST_F(Reading, IconIndexOutOfRangeIsReportedAndReadAsZero)
{
    // 40000 is a proper number but exceeds 32767, the most an int16_t can hold. It is logged under
    // another number than the text "abc", yet the index is 0 in both cases and the other fields
    // are kept.
    WriteUrl(L"big.url", {L"IconFile=" + m_store.Shell32DLL(), L"IconIndex=40000", L"URL=http://big/"});
    FavoriteArray records;
    ASSERT_TRUE(Read(records));
    EXPECT_EQ(records[0].sFavoriteName, L"big");
    EXPECT_EQ(records[0].sIconFile, m_store.Shell32DLL());
    EXPECT_EQ(records[0].iIconIndex, 0);
    EXPECT_EQ(records[0].sURL, L"http://big/");
    EXPECT_EQ(Occurrences(LogText(), L"（6）"), 1);
    EXPECT_EQ(Counter(), L"1/1");
}

TEST_F(Reading, TreeWithoutFilesIsAFailureAndLeavesEverything)
{
    m_tree.MakeFolder(L"Favorites\\A\\B");
    // Filled beforehand to show that a failed read leaves the caller's array alone, where a
    // successful one drops the earlier contents.
    FavoriteArray records(2);
    records[0].sFavoriteName = L"kept";
    const int16_t before = Access::FavoriteNum(m_store);

    EXPECT_FALSE(Read(records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].sFavoriteName, L"kept");
    EXPECT_EQ(Access::FavoriteNum(m_store), before);
    const std::wstring log = LogText();
    EXPECT_EQ(Occurrences(log, kReport), 1) << log;
    // The blank at the end keeps longer names that begin with GetFavorites, such as
    // GetFavoritesFolder, from matching.
    EXPECT_EQ(Occurrences(log, L"CFavorites_ - GetFavorites "), 1) << log;

    // A folder that does not exist fails in the same way, again without touching the records.
    EXPECT_FALSE(m_store.GetFavorites(m_fav + L"\\no such folder", records));
    EXPECT_EQ(records[0].sFavoriteName, L"kept");
}

// One file of any kind is enough for the read to succeed. Compared with a tree of folders alone,
// the array is replaced, here by two blank records, and nothing is reported.
TEST_F(Reading, TreeOfOnlyOtherFilesGivesEmptyRecords)
{
    m_tree.WriteText(L"Favorites\\readme.txt", L"text");
    m_tree.WriteText(L"Favorites\\sub\\page.htm", L"<html>");
    FavoriteArray records;
    ASSERT_TRUE(Read(records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Filled(records), 0);
    EXPECT_EQ(Counter(), L"0/2");
    EXPECT_EQ(LogText(), L"");
}

TEST_F(Reading, SameNamedFetchedIconsKeepFilesOfTheirOwn)
{
    testsupport::HttpServer server;
    // Four different colours, so the bytes of a fetched file tell which address it came from.
    const std::vector<std::string> icons = {SolidIconBytes(255, 0, 0), SolidIconBytes(0, 255, 0),
                                            SolidIconBytes(0, 0, 255), SolidIconBytes(9, 9, 9)};
    for (size_t i = 0; i < icons.size(); ++i)
        server.Serve(std::string(1, '/').append(std::to_string(i)).append(".ico"), icons[i]);
    WriteUrl(L"A\\News.url", {L"IconFile=" + server.WideUrl("/0.ico")});
    WriteUrl(L"B\\News.url", {L"IconFile=" + server.WideUrl("/1.ico")});
    // Differs from the others in case only, which Windows file names ignore, so it needs a number
    // as well.
    WriteUrl(L"C\\news.url", {L"IconFile=" + server.WideUrl("/2.ico")});
    WriteUrl(L"News.url(2)", {L"IconFile=" + server.WideUrl("/3.ico")}); // a genuine name in the way

    // The second reading must arrive at the same names; numbers used by the first may not push it
    // on to higher ones.
    for (int reading = 0; reading < 2; ++reading) {
        SCOPED_TRACE(reading);
        FavoriteArray records;
        ASSERT_TRUE(Read(records));
        ASSERT_EQ(Filled(records), 4);
        // A takes News.url.ico, B finds it taken and gets (2), and C gets (3) but keeps its small
        // n. The shortcut News.url(2) would use News.url(2).ico, which B holds, so a (2) of its
        // own is added.
        const std::vector<std::wstring> files = {L"News.url.ico", L"News.url(2).ico", L"news.url(3).ico",
                                                 L"News.url(2)(2).ico"};
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(records[i].sIconFile, Fetched(files[i])) << i;
            EXPECT_TRUE(records[i].pBefore) << i;
            EXPECT_EQ(ReadBytes(records[i].sIconFile), icons[i]) << i;
        }
    }
    // A restore fetches under the favorite's own name and leaves the read ones alone.
    EXPECT_EQ(Access::GetPicFromURL(m_store, server.WideUrl("/3.ico"), L"News"),
              Fetched(L"News.ico"));
    // News.ico and News.url.ico are different files, so this fetch leaves the icon read for A as
    // it was.
    EXPECT_EQ(ReadBytes(Fetched(L"News.ico")), icons[3]);
    EXPECT_EQ(ReadBytes(Fetched(L"News.url.ico")), icons[0]);
    EXPECT_EQ(LogText(), L"");
}

TEST_F(Reading, BadShortcutFilesAreReadWithDefaultsAndLeftUnchanged)
{
    const std::wstring letters300(300, L'q');
    m_tree.WriteText(L"Favorites\\garbage.url", L"@@@\r\n=no key\r\n[InternetShortcut]\r\nnoise\r\nURL=http://g/\r\n");
    // The keys stand outside any section, so neither is found: the address reads as empty and the
    // index as 0, not 4.
    m_tree.WriteText(L"Favorites\\nosection.url", L"URL=http://n/\r\nIconIndex=4\r\n");
    WriteUrl(L"long.url", {L"URL=" + letters300});
    WriteUrl(L"日本語.url", {L"URL=http://例え.jp/ページ", L"IconFile=" + m_store.Shell32DLL(), L"IconIndex=2"});
    // The length is given because the bytes contain zeros, at which a plain literal would end.
    m_tree.WriteRaw(L"Favorites\\junk.url", std::string("\x00\xff\xfe\x01[\x80\x81\x00\r\n\x9f", 11));
    m_tree.MakeFolder(L"Favorites\\dir.url");
    WriteUrl(L"dir.url\\inner.url", {L"URL=http://inner/"});
    const std::wstring locked = WriteUrl(L"locked.url", {L"URL=http://locked/", L"IconIndex=9"});
    // Taken before the file is locked, since the handle below would keep this from reading it.
    const auto before = Snapshot(m_fav);

    // A share mode of 0 keeps others from opening the file while the handle is open, so its keys
    // cannot be read and the defaults apply: no address, and url.dll as the icon.
    HANDLE hold = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    FavoriteArray records;
    // The result is kept until the handle is closed: a failed ASSERT leaves the test at once and
    // would leave the file locked.
    const bool ok = Read(records);
    CloseHandle(hold);
    ASSERT_TRUE(ok);

    EXPECT_EQ(records[0].sFavoriteName, L"inner"); // a folder named .url is a folder like any other
    EXPECT_EQ(records[0].sSubFolder, L"\\dir.url");
    const std::map<std::wstring, std::wstring> urls = {
        {L"garbage", L"http://g/"}, {L"nosection", L""}, {L"long", std::wstring(254, L'q')},
        {L"日本語", L"http://例え.jp/ページ"}, {L"junk", L""}, {L"locked", L""}};
    for (const auto& [name, url] : urls) {
        const FavoriteData* record = Find(records, name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->sURL, url) << name;
    }
    EXPECT_EQ(Find(records, L"nosection")->iIconIndex, 0);
    EXPECT_EQ(Find(records, L"日本語")->iIconIndex, 2);
    EXPECT_EQ(Find(records, L"locked")->sIconFile, m_store.URLDLL());
    // The six names in the table and inner; the folder dir.url has no record of its own.
    EXPECT_EQ(Filled(records), 7);
    EXPECT_EQ(LogText(), L"");
    // Needs the handle closed, because locked.url is read here as well.
    EXPECT_EQ(Snapshot(m_fav), before);
}

} // namespace
