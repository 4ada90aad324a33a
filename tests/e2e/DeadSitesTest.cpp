// The real program's start-up over sites that have gone: each fetch gives up in time and leaves nothing behind, a
// site that ran out of time is not asked again, the next favorite's icon is still fetched, and a "Temp" folder
// that holds a file of the user's keeps it.
#include "e2e/Program.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/DownloadCache.h"
#include "support/FavoritesRedirect.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"
#include "support/TempTree.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace {

using namespace std::chrono_literals;
using e2e::FindMainWindow;
using e2e::Program;
using e2e::ProgramFolder;
using e2e::WaitForDialog;
using testsupport::HttpServer;
using Clock = std::chrono::steady_clock;

// Every fetch ends within this, whatever the server does.
constexpr auto kFetchBound = 10s;

std::set<std::wstring> TempFiles()
{
    std::set<std::wstring> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder() / L"Temp", ec))
        if (entry.is_regular_file())
            names.insert(entry.path().filename().wstring());
    return names;
}

size_t ReportsInLog()
{
    return testsupport::Occurrences(testsupport::ReadBytes((ProgramFolder() / L"DebugLog.txt").wstring()),
                                    platform::ToAnsi(L"関数でエラー発生"));
}

void Click(HWND hwnd, int x, int y)
{
    const LPARAM lp = MAKELPARAM(x, y);
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, lp);
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, lp);
}

class DeadSites : public testing::Test {
protected:
    void WriteShortcut(const std::wstring& name, const std::wstring& icon) const
    {
        tree.WriteUrl(L"Favorites\\" + name, {L"URL=http://127.0.0.1/", L"IconFile=" + icon, L"IconIndex=0"});
    }
    void SetUp() override { testsupport::RemoveFilesOf((ProgramFolder() / L"Temp").wstring()); }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove(users, ec);
    }
    testsupport::TempTree tree;
    const std::filesystem::path users = ProgramFolder() / L"Temp" / L"5 good.url.ico";
};

TEST_F(DeadSites, EachFetchGivesUpInTimeAndTheNextIconIsStillFetched)
{
    HttpServer silent, trickling, endless, good;
    silent.ServeDead("/favicon.ico", HttpServer::Dead::Silent);
    silent.ServeDead("/other.ico", HttpServer::Dead::Silent);
    trickling.ServeDead("/favicon.ico", HttpServer::Dead::TrickleHead);
    endless.ServeDead("/endless-e2e.ico", HttpServer::Dead::Endless);
    const std::string icon = testsupport::SolidIconBytes(0x20, 0x80, 0x40);
    good.Serve("/favicon.ico", icon);
    // In the reading's order.
    WriteShortcut(L"1 silent.url", silent.WideUrl("/favicon.ico"));
    WriteShortcut(L"2 same site.url", silent.WideUrl("/other.ico"));
    WriteShortcut(L"3 trickling.url", trickling.WideUrl("/favicon.ico"));
    WriteShortcut(L"4 endless.url", endless.WideUrl("/endless-e2e.ico"));
    WriteShortcut(L"5 good.url", good.WideUrl("/favicon.ico"));
    // The user's own file under the name that the good favorite's fetch would take.
    std::filesystem::create_directories(ProgramFolder() / L"Temp");
    const std::string theirs = "a file of the user's";
    testsupport::WriteBytes(users.wstring(), theirs);
    ASSERT_EQ(TempFiles(), std::set<std::wstring>{users.filename().wstring()});
    testsupport::FavoritesRedirect redirect(tree.Path(L"Favorites"));
    const size_t reports = ReportsInLog();

    const auto start = Clock::now();
    Program program;
    ASSERT_TRUE(program.Started());
    // The good favorite's icon waits unsaved: start-up ends with its question.
    HWND question = WaitForDialog(program, false, 90000);
    ASSERT_NE(question, nullptr);
    const auto took = Clock::now() - start;

    EXPECT_EQ(silent.Requests(), 1) << "a site that ran out of time is not asked again";
    EXPECT_EQ(trickling.Requests(), 1);
    EXPECT_EQ(endless.Requests(), 1);
    ASSERT_EQ(good.Requests(), 1);
    // Each fetch gave up in time: the next one began within the bound.
    const Clock::time_point asked[] = {silent.RequestTimes()[0], trickling.RequestTimes()[0],
                                       endless.RequestTimes()[0], good.RequestTimes()[0]};
    for (size_t i = 0; i + 1 < std::size(asked); ++i)
        EXPECT_LT(asked[i + 1] - asked[i], kFetchBound) << i;
    EXPECT_LT(took, 3 * kFetchBound + 20s);
    // The endless answer was stopped past its size, long before the time ran out, and nothing of it stayed.
    const auto held = endless.HeldConnections();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_LT(held[0].time, 5s);
    EXPECT_LT(held[0].sent, 12u * 1024 * 1024);
    EXPECT_EQ(testsupport::CacheFilesNamed(L"endless-e2e"), 0);
    // Only the good icon was fetched, beside the user's file.
    EXPECT_EQ(TempFiles(), (std::set<std::wstring>{L"5 good.url.ico", L"5 good.url(2).ico"}));
    EXPECT_EQ(testsupport::ReadBytes(users.wstring()), theirs);
    EXPECT_EQ(testsupport::ReadBytes((ProgramFolder() / L"Temp" / L"5 good.url(2).ico").wstring()), icon);
    EXPECT_EQ(ReportsInLog(), reports) << "a fetch that gives no picture is no failure";

    // "いいえ": 2280, 3600, 1215 x 255 twips on the message window; then the quit.
    Click(question, (2280 + 1215 / 2) / 15, (3600 + 255 / 2) / 15);
    HWND main = program.WaitForWindow(20000);
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_EQ(TempFiles(), std::set<std::wstring>{L"5 good.url.ico"});
    EXPECT_EQ(testsupport::ReadBytes(users.wstring()), theirs);
}

TEST_F(DeadSites, AStartUpOverFiveDeadSitesEndsWithinAMinute)
{
    HttpServer silent, head, body, late;
    testsupport::DeafListener deaf;
    silent.ServeDead("/favicon.ico", HttpServer::Dead::Silent);
    head.ServeDead("/favicon.ico", HttpServer::Dead::TrickleHead);
    body.ServeDead("/favicon.ico", HttpServer::Dead::TrickleBody);
    late.ServeDead("/favicon.ico", HttpServer::Dead::Silent);
    WriteShortcut(L"a.url", deaf.WideUrl("/favicon.ico"));
    WriteShortcut(L"b.url", silent.WideUrl("/favicon.ico"));
    WriteShortcut(L"c.url", head.WideUrl("/favicon.ico"));
    WriteShortcut(L"d.url", body.WideUrl("/favicon.ico"));
    WriteShortcut(L"e.url", late.WideUrl("/favicon.ico"));
    testsupport::FavoritesRedirect redirect(tree.Path(L"Favorites"));

    const auto start = Clock::now();
    Program program;
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForWindow(90000);
    ASSERT_NE(main, nullptr);
    EXPECT_LT(Clock::now() - start, 60s);
    EXPECT_EQ(late.Requests(), 1);
    EXPECT_TRUE(TempFiles().empty());
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
}

} // namespace
