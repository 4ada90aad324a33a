// The ring log's records on the real file: layout, code page cuts, header reading, the ring and failures.
#include "diagnostics/CSimpleLog_.h"

#include "LogFiles.h"

#include <optional>

using namespace logtest;

namespace {

// The log on a file of the test's own folder.
class LogAt : public diagnostics::CSimpleLog_ {
public:
    explicit LogAt(const std::wstring& path) { FilePath(path); }
};

// Builds expected bytes; the wide overload below builds the texts handed to the log.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::wstring Repeat(const std::wstring& s, int n)
{
    std::wstring out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Pads expected text fields to their 200 bytes: "first entry" has 11 characters and takes 189
// blanks.
std::string Blanks(size_t n) { return std::string(n, ' '); }

// One entry written to a file in a given state, with all that must be found in the file
// afterwards.
struct RecordCase {
    const char* name;
    std::optional<std::string> before; // the file before the entry; none: no file
    std::wstring text;
    const char* number;    // the entry's number as written
    size_t record;         // the record that holds it
    std::string text200;   // the text field as written
    size_t size;           // the file's size afterwards
};

// Record 1 is the header, so entry n stands in record n + 1: after header 42 comes entry 43 in
// record 44, and the file is 44 records long even though it held only the header before. Header
// 12345 counts modulo 10000, which gives 2345, so the entry is 2346 in record 2347. A header that
// is no number, negative or too short starts again at entry 1. Text is cut at 200 bytes, not
// characters: "a" and 99 double-byte characters fill 199, and a blank takes the place of the half
// that would not fit.
const RecordCase kRecordCases[] = {
    {"FirstEntryIntoMissingFile", std::nullopt, L"first entry", "00001", 2, "first entry" + Blanks(189), 456},
    {"TextOf200Bytes", std::nullopt, std::wstring(200, L'a'), "00001", 2, std::string(200, 'a'), 456},
    {"TextOf201LosesItsLast", std::nullopt, std::wstring(200, L'a') + L"b", "00001", 2, std::string(200, 'a'), 456},
    {"EmptyText", std::nullopt, L"", "00001", 2, Blanks(200), 456},
    {"JapaneseInShiftJis", std::nullopt, L"エラー", "00001", 2, "\x83\x47\x83\x89\x81\x5b" + Blanks(194), 456},
    {"DoubleByteTextKeepsFirst100", std::nullopt, Repeat(L"あ", 150), "00001", 2, Repeat("\x82\xa0", 100), 456},
    {"CutInsideDoubleByteKeepsBlank", std::nullopt, L"a" + Repeat(L"あ", 150), "00001", 2,
     "a" + Repeat("\x82\xa0", 99) + " ", 456},
    {"LineBreakWrittenUnchanged", std::nullopt, L"one\r\ntwo", "00001", 2, "one\r\ntwo" + Blanks(192), 456},
    {"RestartFromHeader42", Header("00042"), L"x", "00043", 44, "x" + Blanks(199), 44 * kRecord},
    {"HeaderWithTrailingBlanks", std::string("42   ,") + Blanks(220) + "\r\n", L"x", "00043", 44, "x" + Blanks(199),
     44 * kRecord},
    {"HeaderOver9999CountsModulo", Header("12345"), L"x", "02346", 2347, "x" + Blanks(199), 2347 * kRecord},
    {"HeaderOf00000ContinuesWithEntry1", Header("00000"), L"x", "00001", 2, "x" + Blanks(199), 456},
    {"HeaderNoNumber", Header("abcde"), L"x", "00001", 2, "x" + Blanks(199), 456},
    {"HeaderNegative", Header("-0042"), L"x", "00001", 2, "x" + Blanks(199), 456},
    {"EmptyFile", std::string(), L"x", "00001", 2, "x" + Blanks(199), 456},
    {"ShortFile", std::string("00"), L"x", "00001", 2, "x" + Blanks(199), 456},
};

class RecordLevel : public ::testing::TestWithParam<RecordCase> {};

} // namespace

TEST_P(RecordLevel, WritesEntryAndHeaderByteForByte)
{
    const RecordCase& c = GetParam();
    TempTree folder;
    std::wstring path = folder.Path(L"DebugLog.txt");
    if (c.before)
        WriteBytes(path, *c.before);

    LogAt log(path);
    // The clock is read on both sides of the write because the exact time put into the entry is
    // not known; ExpectEntry gets both readings.
    std::string before = NowText();
    EXPECT_TRUE(log.WriteData(c.text));
    std::string after = NowText();

    std::string file = ReadBytes(path);
    EXPECT_EQ(file.size(), c.size);
    // Below entry 10000 the header holds the number of the entry just written.
    EXPECT_EQ(Record(file, 1), Header(c.number));
    ExpectEntry(Record(file, c.record), c.number, c.text200, before, after);
}

// The case's name becomes the test's name, so each must be unique and made of letters and digits
// only, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(CSimpleLog, RecordLevel, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CSimpleLog, WrapsFromEntry10000ToEntry1InAFileThatStaysFull)
{
    TempTree folder;
    std::wstring path = folder.Path(L"DebugLog.txt");
    // A full ring: the header and 10000 entries, each record 226 bytes and a line break. 10001 *
    // 228 = 2280228, the size that must not change below. The filler differs from anything the log
    // writes, so an untouched record can be recognised.
    std::string old = Repeat(std::string(226, 'o') + "\r\n", 10001);
    // With 9999 as the last number, the next entry is 10000 and goes into the last record.
    old.replace(0, kRecord, Header("09999"));
    WriteBytes(path, old);

    LogAt log(path);
    std::string before = NowText();
    EXPECT_TRUE(log.WriteData(L"ten thousand"));
    std::string file = ReadBytes(path);
    EXPECT_EQ(file.size(), 2280228u);
    // After entry 10000 the header holds 10000 modulo 10000, which is 0, so that the next entry is
    // number 1 again.
    EXPECT_EQ(Record(file, 1), Header("00000"));
    ExpectEntry(Record(file, 10001), "10000", "ten thousand" + Blanks(188), before, NowText());

    // These two land in records 2 and 3 over the oldest entries, while entry 10000 in the last
    // record must stay.
    EXPECT_TRUE(log.WriteData(L"one again"));
    EXPECT_TRUE(log.WriteData(L"two again"));
    std::string after = NowText();
    file = ReadBytes(path);
    EXPECT_EQ(file.size(), 2280228u);
    EXPECT_EQ(Record(file, 1), Header("00002"));
    ExpectEntry(Record(file, 2), "00001", "one again" + Blanks(191), before, after);
    ExpectEntry(Record(file, 3), "00002", "two again" + Blanks(191), before, after);
    ExpectEntry(Record(file, 10001), "10000", "ten thousand" + Blanks(188), before, after);
    EXPECT_EQ(Record(file, 4), Record(old, 4)); // the oldest entry left of the previous pass
}

TEST(CSimpleLog, NumbersRunOnWithinARunAndAcrossRuns)
{
    TempTree folder;
    std::wstring path = folder.Path(L"DebugLog.txt");
    {
        // The block ends the first log object before the second one is made, so the second can
        // learn the last number only from the header in the file.
        LogAt log(path);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(log.WriteData(L"entry"));
    }
    LogAt nextRun(path);
    EXPECT_TRUE(nextRun.WriteData(L"next run"));
    std::string file = ReadBytes(path);
    EXPECT_EQ(file.size(), 5 * kRecord);
    EXPECT_EQ(Record(file, 1), Header("00004"));
    // Record r holds entry r - 1, so record 2 begins with "00001,".
    for (size_t r = 2; r <= 4; ++r)
        EXPECT_EQ(Record(file, r).substr(0, 6), "0000" + std::to_string(r - 1) + ",");
    EXPECT_EQ(Record(file, 5).substr(0, 6), "00004,");
    // The text field starts at byte 26: 26 + 200 + 2 for the line break make the 228 bytes of a
    // record.
    EXPECT_EQ(Record(file, 5).substr(26, 8), "next run");
}

TEST(CSimpleLog, FileDeletedWhileRunningIsCreatedAgainAtTheNumberHeld)
{
    TempTree folder;
    std::wstring path = folder.Path(L"DebugLog.txt");
    LogAt log(path);
    EXPECT_TRUE(log.WriteData(L"one"));
    EXPECT_TRUE(log.WriteData(L"two"));
    // The file goes but the log object stays, and with it the number 2 it has reached.
    ASSERT_TRUE(DeleteFileW(path.c_str()));

    std::string before = NowText();
    EXPECT_TRUE(log.WriteData(L"three"));
    std::string file = ReadBytes(path);
    // Entry 3 still goes to record 4, so the new file is four records long although entries 1 and
    // 2 are lost. Starting over at entry 1 would give two records.
    EXPECT_EQ(file.size(), 4 * kRecord);
    EXPECT_EQ(Record(file, 1), Header("00003"));
    ExpectEntry(Record(file, 4), "00003", "three" + Blanks(195), before, NowText());
}

TEST(CSimpleLog, NoLogWritesNothingAndReportsSuccess)
{
    TempTree folder;
    std::wstring missing = folder.Path(L"missing.txt");
    std::wstring existing = folder.Path(L"existing.txt");
    WriteBytes(existing, Header("00005"));

    LogAt log(missing);
    EXPECT_FALSE(log.NoLog());
    log.NoLog(true);
    EXPECT_TRUE(log.NoLog());
    // Success is reported although nothing is written, so a caller cannot tell a switched-off log
    // from a working one by the result.
    EXPECT_TRUE(log.WriteData(L"x"));
    EXPECT_FALSE(Exists(missing));

    LogAt other(existing);
    other.NoLog(true);
    EXPECT_TRUE(other.WriteData(L"x"));
    EXPECT_EQ(ReadBytes(existing), Header("00005"));
    // The skipped entry must not have used up a number: after header 5 the first entry really
    // written is 6, in record 7.
    other.NoLog(false);
    EXPECT_TRUE(other.WriteData(L"x"));
    EXPECT_EQ(Record(ReadBytes(existing), 7).substr(0, 6), "00006,");
}

TEST(CSimpleLog, ReadOnlyFileFailsQuietlyAndLeavesTheFile)
{
    TempTree folder;
    std::wstring path = folder.Path(L"DebugLog.txt");
    WriteBytes(path, Header("00005"));
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

    LogAt log(path);
    // Failure shows only in the result: an exception would fail the test here, and the header must
    // stay as it was.
    EXPECT_FALSE(log.WriteData(L"lost"));
    EXPECT_EQ(ReadBytes(path), Header("00005"));

    // Once writable again the next entry takes the number after the header's.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    // The same log object recovers by itself. The failed entry took no number, so this one is 6
    // and not 7.
    EXPECT_TRUE(log.WriteData(L"kept"));
    std::string file = ReadBytes(path);
    EXPECT_EQ(Record(file, 1), Header("00006"));
    EXPECT_EQ(Record(file, 7).substr(0, 6), "00006,");
}

TEST(CSimpleLog, LockedFileFailsQuietlyAndTheNextEntryTakesTheSameNumber)
{
    TempTree folder;
    std::wstring path = folder.Path(L"DebugLog.txt");
    LogAt log(path);
    EXPECT_TRUE(log.WriteData(L"one"));
    {
        // Share mode 0 makes every other attempt to open the file fail for as long as this handle
        // is open, so it has to be closed before the next entry.
        HANDLE locked =
            CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(locked, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(log.WriteData(L"lost"));
        CloseHandle(locked);
    }
    EXPECT_TRUE(log.WriteData(L"two"));
    std::string file = ReadBytes(path);
    // The header and two entries: the lost one left neither a gap nor a skipped number.
    EXPECT_EQ(file.size(), 3 * kRecord);
    EXPECT_EQ(Record(file, 1), Header("00002"));
    EXPECT_EQ(Record(file, 3).substr(26, 3), "two");
}

TEST(CSimpleLog, MissingFolderFailsQuietly)
{
    TempTree folder;
    std::wstring path = folder.Path(L"no such folder\\DebugLog.txt");
    LogAt log(path);
    // The log does not create the folder; the entry is lost and the result is false.
    EXPECT_FALSE(log.WriteData(L"lost"));
    EXPECT_FALSE(Exists(path));
}

// Files in the test program's own folder, which is its program folder, removed before and after.
class ProgramFolderLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time from sharing these two
        // files. Log.txt has a fixed name and gets no such protection.
        std::wstring tag = std::to_wstring(GetCurrentProcessId());
        m_a = L"LogTestA_" + tag + L".txt";
        m_b = L"LogTestB_" + tag + L".txt";
        // Cleaning before the test as well removes what an interrupted run left; an old Log.txt
        // would otherwise make its first entry continue from the old header.
        Clean();
    }
    void TearDown() override { Clean(); }
    void Clean() const
    {
        RemoveFile(ProgramFolderOfTest() + m_a);
        RemoveFile(ProgramFolderOfTest() + m_b);
        RemoveFile(ProgramFolderOfTest() + L"Log.txt");
    }
    std::wstring m_a, m_b;
};

TEST_F(ProgramFolderLog, NewLogWritesLogTxtInTheProgramFolder)
{
    // Neither a path nor a name is set, so this checks the defaults of a new object.
    diagnostics::CSimpleLog_ log;
    EXPECT_TRUE(log.WriteData(L"x"));
    std::string file = ReadBytes(ProgramFolderOfTest() + L"Log.txt");
    EXPECT_EQ(file.size(), 456u);
    EXPECT_EQ(Record(file, 1), Header("00001"));
}

TEST_F(ProgramFolderLog, SettingFileNameAgainReadsTheHeaderOfTheNewFile)
{
    // The second file starts at 7 so that the two counts differ and a number carried over from one
    // file to the other would show.
    WriteBytes(ProgramFolderOfTest() + m_b, Header("00007"));
    diagnostics::CSimpleLog_ log;
    log.FileName(m_a);
    EXPECT_TRUE(log.WriteData(L"a1"));
    log.FileName(m_b);
    EXPECT_TRUE(log.WriteData(L"b8"));
    // Back on the first file, its header says 1, so the entry must be 2. Going on from the second
    // file's 8 would give 9.
    log.FileName(m_a);
    EXPECT_TRUE(log.WriteData(L"a2"));

    std::string a = ReadBytes(ProgramFolderOfTest() + m_a);
    std::string b = ReadBytes(ProgramFolderOfTest() + m_b);
    EXPECT_EQ(a.size(), 3 * kRecord);
    EXPECT_EQ(Record(a, 1), Header("00002"));
    // Joins the number with its comma and the first two bytes of the text, leaving out the bytes
    // between them, which hold no fixed value.
    EXPECT_EQ(Record(a, 2).substr(0, 6) + Record(a, 2).substr(26, 2), "00001,a1");
    EXPECT_EQ(Record(a, 3).substr(0, 6) + Record(a, 3).substr(26, 2), "00002,a2");
    EXPECT_EQ(b.size(), 9 * kRecord);
    EXPECT_EQ(Record(b, 1), Header("00008"));
    EXPECT_EQ(Record(b, 9).substr(0, 6) + Record(b, 9).substr(26, 2), "00008,b8");
    // The name was set before the first entry, so the default file must not have been created at
    // all.
    EXPECT_FALSE(Exists(ProgramFolderOfTest() + L"Log.txt"));
}
