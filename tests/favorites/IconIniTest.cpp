// Reading and writing shortcut keys through the real profile functions, over files in code page 932.
#include "favorites/CFavorites_.h"

#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/StoreAccess.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

using favorites::CFavorites_;
using favorites::CFavoritesTestAccess;
using testsupport::TempTree;
using testsupport::ToCp932;

namespace {

// Default passed for OriginalIcon in two read cases: it comes back when the key is absent and
// gives way to a stored -1. It is compared as text.
const std::wstring kUrlDll = L"C:\\windows\\system32\\url.dll";

// The character at place i depends on i alone, so Letters(254) is exactly the start of
// Letters(300). Each letter is one byte in code page 932, which makes the character count the byte
// count too.
std::wstring Letters(size_t n)
{
    std::wstring text;
    for (size_t i = 0; i < n; ++i)
        text += static_cast<wchar_t>(L'a' + i % 26);
    return text;
}

// Cycles through 80 characters from あ on, each two bytes in code page 932: Kana(200) is 400 bytes,
// and a cut at 254 bytes leaves Kana(127).
std::wstring Kana(size_t n)
{
    std::wstring text;
    for (size_t i = 0; i < n; ++i)
        text += static_cast<wchar_t>(L'あ' + i % 80);
    return text;
}

// Lines passed in must carry their own \r\n. An empty argument gives a file that has the section
// but no keys.
std::string Section(std::wstring_view lines) { return ToCp932(L"[InternetShortcut]\r\n" + std::wstring(lines)); }

// One row of the table: the file's bytes, the key and default handed to ReadIconIni, and the
// answer expected. The name serves as a label when a row fails.
struct ReadCase {
    const char* name;
    std::string bytes; // the file's content; an empty name below means no file at all
    std::wstring key;
    std::wstring sDefault;
    std::wstring expected;
    // When set, the test skips writing, so the path names nothing and the bytes go unused. Rows
    // that leave it out get a file, even an empty one.
    bool noFile = false;
};

std::vector<ReadCase> ReadCases()
{
    // For "cut, then trimmed" the value is 250 letters, six blanks and ";x". Whether it ends
    // before the semicolon (256 bytes) or at 254, blanks are left at its end, and the trim brings
    // it down to the 250 letters. A value that is empty only because of the cut, as in ";remark",
    // answers "" and not the default.
    return {
        {"absent key gives the default", Section(L"URL=http://a/\r\n"), L"IconIndex", L"0", L"0"},
        {"empty value gives the default", Section(L"IconIndex=\r\n"), L"IconIndex", L"0", L"0"},
        {"empty value, empty default", Section(L"IconFile=\r\n"), L"IconFile", L"", L""},
        // Only the empty value gives the default untouched; a missing key's default passes the platform
        // (which drops its final blanks) and the trim.
        {"empty value keeps the default exactly", Section(L"IconFile=\r\n"), L"IconFile", L" d  ", L" d  "},
        {"absent key's default is trimmed", Section(L""), L"IconFile", L" d  ", L"d"},
        {"stored -1 with default -1", Section(L"OriginalIcon=-1\r\n"), L"OriginalIcon", L"-1", L"-1"},
        {"stored -1 with the url.dll default", Section(L"OriginalIcon=-1\r\n"), L"OriginalIcon", kUrlDll, L"-1"},
        {"absent kept icon reads as url.dll", Section(L""), L"OriginalIcon", kUrlDll, kUrlDll},
        {"remark after ; is cut", Section(L"IconFile=C:\\icons\\a.ico ;remark\r\n"), L"IconFile", L"",
         L"C:\\icons\\a.ico"},
        {"address cut before ;", Section(L"URL=http://host/a?x=1;y=2\r\n"), L"URL", L"", L"http://host/a?x=1"},
        {"value starting with ; is empty, not the default", Section(L"IconFile=;remark\r\n"), L"IconFile", L"d",
         L""},
        {"tab ends the value", Section(L"IconIndex= 3\tremark\r\n"), L"IconIndex", L"0", L"3"},
        {"blanks trimmed", Section(L"IconFile=   a b   \r\n"), L"IconFile", L"", L"a b"},
        {"300 bytes cut to 254", Section(L"IconFile=" + Letters(300) + L"\r\n"), L"IconFile", L"", Letters(254)},
        {"cut, then trimmed", Section(L"IconFile=" + Letters(250) + L"      ;x\r\n"), L"IconFile", L"",
         Letters(250)},
        {"Japanese value whole", Section(L"IconFile=C:\\お気に入り\\アイコン①.ico\r\n"), L"IconFile", L"",
         L"C:\\お気に入り\\アイコン①.ico"},
        {"Japanese value cut at 254 bytes", Section(L"IconFile=" + Kana(200) + L"\r\n"), L"IconFile", L"",
         Kana(127)},
        // 1 + 126 * 2 = 253 bytes; the 254th is the first half of a character, which cannot stand alone.
        {"cut inside a double-byte character", Section(L"IconFile=a" + Kana(200) + L"\r\n"), L"IconFile", L"",
         L"a" + Kana(126)},
        {"no section", ToCp932(L"IconFile=x.ico\r\n"), L"IconFile", L"0", L"0"},
        {"another section only", ToCp932(L"[Other]\r\nIconFile=x.ico\r\n"), L"IconFile", L"", L""},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + Section(L"IconFile=x.ico\r\n"), L"IconFile", L"", L"x.ico"},
        {"garbage lines around the key",
         "\x01\x02garbage\r\n\x81\r\n" + Section(L"no equals sign\r\n=\r\n[\r\nIconFile=x.ico\r\n") + "\xff\xfe\x00z",
         L"IconFile", L"", L"x.ico"},
        {"missing file gives the default", "", L"IconIndex", L"0", L"0", true},
        {"missing file, empty default", "", L"URL", L"", L"", true},
    };
}

} // namespace

// Calls ReadIconIni without its raw flag, so the cut at a semicolon or tab applies. A failing row
// is reported by its name and the rows after it still run.
TEST(IconIni, ReadsKeysByTheCutAndDefaultRules)
{
    TempTree tree;
    CFavorites_ store;
    int n = 0;
    for (const auto& c : ReadCases()) {
        // A file of its own for each case, so that no cached profile answers for another.
        std::wstring path = tree.Path(L"お気に入り" + std::to_wstring(n++) + L".url");
        // WriteRaw takes a path relative to the tree's root, so the root and the one separator
        // after it are taken off: with a root of 20 characters the relative part starts at index
        // 21.
        if (!c.noFile)
            tree.WriteRaw(path.substr(tree.Root().size() + 1), c.bytes);
        EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, c.key, c.sDefault), c.expected) << c.name;
    }
}

// The flag arrives as text. "True" keeps what follows the semicolon but still trims the blank in
// front. With "Maybe" the default is the answer even though the key is there and holds a value.
TEST(IconIni, RawFlagThatIsNoBooleanGivesTheDefault)
{
    TempTree tree;
    CFavorites_ store;
    std::wstring path = tree.WriteRaw(L"a.url", Section(L"IconFile= x.ico ;r\r\n"));
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconFile", L"d", L"True"), L"x.ico ;r");
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconFile", L"d", L"Maybe"), L"d");
}

TEST(IconIni, PutReplacesOneValueAndKeepsTheRest)
{
    TempTree tree;
    CFavorites_ store;
    std::wstring path = tree.WriteUrl(L"ニュース.url", {L"URL=http://a/", L"IconFile=old.ico", L"IconIndex=2"});

    EXPECT_TRUE(store.PutIconIni(path, L"InternetShortcut", L"IconFile", L"C:\\保存\\ニュース.ico"));
    // Comparing the whole file shows that the changed key stays in its place between URL and
    // IconIndex and that no line is added, dropped or moved.
    EXPECT_EQ(testsupport::ReadBytes(path),
              ToCp932(L"[InternetShortcut]\r\nURL=http://a/\r\nIconFile=C:\\保存\\ニュース.ico\r\nIconIndex=2\r\n"));
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconFile", L""), L"C:\\保存\\ニュース.ico");

    // Written whole, read back cut; an empty value stays as a key.
    EXPECT_TRUE(store.PutIconIni(path, L"InternetShortcut", L"OriginalIcon", L"a.ico;note"));
    EXPECT_TRUE(store.PutIconIni(path, L"InternetShortcut", L"OriginalIndex", L""));
    // The raw bytes show what was stored, which the reads below cannot: they cut ";note" and turn
    // the empty value into the default.
    std::string bytes = testsupport::ReadBytes(path);
    EXPECT_NE(bytes.find("OriginalIcon=a.ico;note\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("OriginalIndex=\r\n"), std::string::npos);
    // The defaults here differ from what could be stored, so "a.ico" must come from the file,
    // while "0" for the empty OriginalIndex must come from the default.
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"OriginalIcon", L"-1"), L"a.ico");
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"OriginalIndex", L"0"), L"0");
}

// The wide profile functions leave an ANSI file in its code page: every other line comes back byte for byte.
TEST(IconIni, WritesLeaveTheFilesCodePageBytes)
{
    TempTree tree;
    CFavorites_ store;
    // In code page 932 the halfwidth ﾃｽﾄ takes one byte a character, and the second byte of 表 and
    // ソ equals the backslash. A writer that reencodes the text or splits it at backslash bytes
    // would change these lines.
    const std::wstring text = L"[DEFAULT]\r\nBASEURL=http://例え.jp/ﾃｽﾄ\r\n[InternetShortcut]\r\nURL=http://例え.jp/①\r\n"
                              L"IconFile=C:\\旧\\表.ico\r\nIconIndex=1\r\n[InternetShortcut.W]\r\nURL=+ZYtB-\r\n";
    // The folder's name holds é and a Hangul syllable, which code page 932 cannot express, so this
    // path reaches the file only if it stays wide all the way.
    const std::wstring path = tree.WriteText(L"Caf\u00e9 \ud55c\\ソ表.url", text);
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"URL", L""), L"http://例え.jp/①");
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconFile", L""), L"C:\\旧\\表.ico");

    EXPECT_TRUE(store.PutIconIni(path, L"InternetShortcut", L"IconFile", L"C:\\新\\ソ表.ico"));
    // The old icon path occurs once in the text, so the expected file differs from the first one
    // in that value alone, the other two sections included.
    EXPECT_EQ(testsupport::ReadBytes(path), ToCp932(platform::ReplaceAll(text, L"C:\\旧\\表.ico", L"C:\\新\\ソ表.ico")));
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconFile", L""), L"C:\\新\\ソ表.ico");
}

// The path is built but nothing is written there, so the first put must create both the file and
// the section.
TEST(IconIni, PutCreatesMissingFile)
{
    TempTree tree;
    CFavorites_ store;
    std::wstring path = tree.Path(L"new.url");
    EXPECT_TRUE(store.PutIconIni(path, L"InternetShortcut", L"IconIndex", L"0"));
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconIndex", L"-1"), L"0");
    // Searching for plain one-byte characters also shows that the new file is not UTF-16, where a
    // zero byte would follow each of them.
    EXPECT_NE(testsupport::ReadBytes(path).find("[InternetShortcut]"), std::string::npos);
}

// Covers two refusals: a file marked read-only, and a path whose folder does not exist. The second
// differs from a missing file in an existing folder, which a put creates.
TEST(IconIni, RefusedWriteAnswersFalseWithoutReport)
{
    TempTree tree;
    CFavorites_ store;
    // The log is compared with its earlier content rather than cleared, so whatever was there
    // before does not matter.
    const std::string logBefore = testsupport::DebugLogBytes();
    std::wstring path = tree.WriteUrl(L"ro.url", {L"URL=http://a/", L"IconFile=old.ico"});
    const std::string before = testsupport::ReadBytes(path);
    testsupport::SetReadOnly(path, true);

    EXPECT_FALSE(store.PutIconIni(path, L"InternetShortcut", L"IconFile", L"new.ico"));
    EXPECT_FALSE(store.PutIconIni(tree.Path(L"missing\\a.url"), L"InternetShortcut", L"IconFile", L"x"));
    EXPECT_EQ(testsupport::ReadBytes(path), before);
    // Besides the bytes on disk, the reader must still give the old value: a refused write may not
    // linger in a cached profile.
    EXPECT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconFile", L""), L"old.ico");
    EXPECT_EQ(testsupport::DebugLogBytes(), logBefore);
}

// A write that the reader would take otherwise (here a value holding a line end) is refused with a report
// naming the shortcut, which keeps its bytes.
TEST(IconIni, WriteThatTheReaderWouldReadOtherwiseIsRefusedWithAReport)
{
    TempTree tree;
    CFavorites_ store;
    // The log must start empty, because exactly one entry is expected below.
    testsupport::ClearDebugLog();
    const std::wstring path = tree.WriteUrl(L"ニュース.url", {L"URL=http://a/", L"IconFile=old.ico"});
    const std::string before = testsupport::ReadBytes(path);

    // Stored as it stands, this value would become two lines, IconFile=new.ico and a second URL
    // key, and a read of IconFile would give just "new.ico".
    EXPECT_FALSE(store.PutIconIni(path, L"InternetShortcut", L"IconFile", L"new.ico\r\nURL=http://b/"));
    EXPECT_EQ(testsupport::ReadBytes(path), before);
    const std::vector<std::string> texts = testsupport::DebugLogTexts();
    // Asserted, since the next line takes the first entry.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(testsupport::CarriesInfo(platform::FromAnsi(texts[0]), path));
    // The expected report is removed so that it does not stay in the log for the tests that
    // follow.
    testsupport::ClearDebugLog();
}

// Reads between writes in quick succession see each value written, as the keeping rule relies on.
TEST(IconIni, EachReadSeesTheValueJustWritten)
{
    TempTree tree;
    CFavorites_ store;
    const std::wstring path = tree.WriteUrl(L"a.url", {L"URL=http://a/"});
    // Stops at the first stale answer. Each value differs from the one before and from the empty
    // default, so neither an old value nor a lost key can pass.
    for (int i = 0; i < 50; ++i) {
        const std::wstring value = L"値" + std::to_wstring(i);
        ASSERT_TRUE(store.PutIconIni(path, L"InternetShortcut", L"IconIndex", value));
        ASSERT_EQ(CFavoritesTestAccess::ReadIconIni(store, path, L"IconIndex", L""), value);
    }
    // Fifty writes leave one IconIndex line holding the last value, 49: the key is replaced each
    // time and not appended.
    EXPECT_EQ(testsupport::ReadBytes(path), ToCp932(L"[InternetShortcut]\r\nURL=http://a/\r\nIconIndex=値49\r\n"));
}
