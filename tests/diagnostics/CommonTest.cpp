// The error report line and the plain line as they reach "DebugLog.txt" in the program's folder.
#include "diagnostics/Common.h"

#include "platform/Error.h"
#include "platform/Text.h"

#include "LogFiles.h"

using namespace logtest;

namespace {

// Set-up, clean-up and the checks all take the path from here, so they act on the same file.
std::wstring DebugLogPath() { return ProgramFolderOfTest() + L"DebugLog.txt"; }

// Each test starts as a fresh run of the program with no log file.
class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Deleting the file alone would not start a new run: without this reset, numbering could
        // carry on from the test before.
        diagnostics::ResetDebugLog();
        RemoveFile(DebugLogPath());
    }
    void TearDown() override
    {
        diagnostics::ResetDebugLog();
        // RemoveFile clears the read-only attribute first, so the log goes even when the read-only
        // test stops halfway.
        RemoveFile(DebugLogPath());
    }
};

// A procedure with a handler, as the rest of the program writes them.
bool FailingProcedure(const std::wstring& where, int32_t number, const std::wstring& description,
                      const std::wstring& info)
{
    try {
        platform::Raise(number, description);
    } catch (...) {
        // The number and description are not passed on; the report takes them from the exception
        // being handled, so this call has to stay inside the catch block.
        diagnostics::ReportError(where, info);
        return false;
    }
}

// The text field of a short line: its ANSI bytes filled with blanks to 200.
std::string Field(const std::wstring& line)
{
    std::string bytes = platform::ToAnsi(line);
    // The limit counts bytes, not characters. Without this check, resize would silently cut a
    // longer line and the comparison would no longer cover all of it.
    EXPECT_LE(bytes.size(), 200u);
    bytes.resize(200, ' ');
    return bytes;
}

struct LineCase {
    const char* name;
    std::wstring where;
    int32_t number;
    std::wstring description;
    std::wstring info;
    std::wstring line;
};

// An empty extra text drops the whole bracketed part, while a single blank keeps it and gives
// three blanks in a row: the text's own and one on each side.
const LineCase kLineCases[] = {
    {"EmptyExtraEndsWithDescription", L"frmMain - Form_Load", 53, L"ファイルが見つかりません。", L"",
     L"frmMain - Form_Load 関数でエラー発生（53） :ファイルが見つかりません。"},
    {"ExtraText", L"CFavorites_ - SaveIcon", 70, L"書き込みできません。", L"C:\\Fav\\a.url",
     L"CFavorites_ - SaveIcon 関数でエラー発生（70） :書き込みできません。,[ 付加情報: C:\\Fav\\a.url ]"},
    {"BlankExtraKeepsItsBrackets", L"frmIcons - Init", 9, L"d", L" ",
     L"frmIcons - Init 関数でエラー発生（9） :d,[ 付加情報:   ]"},
    {"NegativeNumber", L"frmMain - X", -2147024891, L"d", L"", L"frmMain - X 関数でエラー発生（-2147024891） :d"},
    {"EmptyDescription", L"frmMain - X", 5, L"", L"", L"frmMain - X 関数でエラー発生（5） :"},
    {"EmptyDescriptionWithExtra", L"frmMain - X", 5, L"", L"k", L"frmMain - X 関数でエラー発生（5） :,[ 付加情報: k ]"},
};

class ReportLine : public ErrorReport, public ::testing::WithParamInterface<LineCase> {};

} // namespace

TEST_P(ReportLine, IsOneEntryOfTheDebugLog)
{
    const LineCase& c = GetParam();
    std::string before = NowText();
    EXPECT_FALSE(FailingProcedure(c.where, c.number, c.description, c.info));
    std::string file = ReadBytes(DebugLogPath());
    // Two records of 228 bytes: the header and one entry.
    EXPECT_EQ(file.size(), 456u);
    EXPECT_EQ(Record(file, 1), Header("00001"));
    // The second NowText() runs after the write, so the entry's time must lie between the two;
    // zero-padded fields make text order the same as time order.
    ExpectEntry(Record(file, 2), "00001", Field(c.line), before, NowText());
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Common, ReportLine, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorReport, LongExtraTextIsCutAt200Bytes)
{
    std::wstring where = L"CFavorites_ - GetFavorites";
    EXPECT_FALSE(FailingProcedure(where, 53, L"ファイルが見つかりません。", std::wstring(300, L'p')));
    // The text field starts at byte 26, after the number and comma (6), the time (19) and another
    // comma.
    std::string text = Record(ReadBytes(DebugLogPath()), 2).substr(26, 200);
    std::string start = platform::ToAnsi(where + L" 関数でエラー発生（53） :ファイルが見つかりません。,[ 付加情報: ");
    // This has to stop the test: with a longer start, 200 - start.size() would wrap round to a
    // huge count.
    ASSERT_LT(start.size(), 200u);
    EXPECT_EQ(text, start + std::string(200 - start.size(), 'p'));
}

TEST_F(ErrorReport, PlainLineFollowsTheReportAndNumbersRunOnAcrossRuns)
{
    try {
        platform::Raise(platform::errFileNotFound);
    } catch (...) {
        diagnostics::ReportError(L"CFavorites_ - GetFavorites", L"C:\\a.url");
        diagnostics::WriteDebugLog(L"パス名が長すぎる可能性があります");
    }
    diagnostics::ResetDebugLog(); // the program ends; the next run reads the header
    diagnostics::WriteDebugLog(L"next run");

    std::string file = ReadBytes(DebugLogPath());
    EXPECT_EQ(file.size(), 4 * kRecord);
    // The header holds the last number given out, here 3 after three entries.
    EXPECT_EQ(Record(file, 1), Header("00003"));
    EXPECT_EQ(Record(file, 2).substr(26, 200),
              Field(L"CFavorites_ - GetFavorites 関数でエラー発生（53） :ファイルが見つかりません。,[ 付加情報: C:\\a.url ]"));
    EXPECT_EQ(Record(file, 3).substr(0, 6), "00002,");
    EXPECT_EQ(Record(file, 3).substr(26, 200), Field(L"パス名が長すぎる可能性があります"));
    EXPECT_EQ(Record(file, 4).substr(0, 6), "00003,");
    EXPECT_EQ(Record(file, 4).substr(26, 200), Field(L"next run"));
    EXPECT_FALSE(Exists(ProgramFolderOfTest() + L"Log.txt"));
}

TEST_F(ErrorReport, ReadOnlyLogLosesTheLineAndTheProcedureStillReturns)
{
    WriteBytes(DebugLogPath(), Header("00005"));
    ASSERT_TRUE(SetFileAttributesW(DebugLogPath().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(diagnostics::InitDebugLog());
    EXPECT_FALSE(FailingProcedure(L"frmMain - X", 70, L"d", L""));
    diagnostics::WriteDebugLog(L"also lost");
    EXPECT_EQ(ReadBytes(DebugLogPath()), Header("00005"));

    ASSERT_TRUE(SetFileAttributesW(DebugLogPath().c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(FailingProcedure(L"frmMain - X", 70, L"d", L""));
    // Entry n stands in record n + 1, so number 6 is in record 7, from byte 1368. The two lost
    // lines used up no number, and writing resumes without a reset.
    EXPECT_EQ(Record(ReadBytes(DebugLogPath()), 7).substr(0, 6), "00006,");
}

TEST_F(ErrorReport, ReportOutsideAHandlerStillWritesALine)
{
    // With no exception being handled, the number is 0 and the description empty.
    diagnostics::ReportError(L"frmMain - X", L"");
    EXPECT_EQ(Record(ReadBytes(DebugLogPath()), 2).substr(26, 200), Field(L"frmMain - X 関数でエラー発生（0） :"));
}
