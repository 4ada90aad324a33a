// The bounded download against a real server on 127.0.0.1: whole answers, failures, dead sites that are given up in
// time, an endless answer stopped past its size, and nothing of it in the system's download cache.
#include "platform/Download.h"
#include "support/DownloadCache.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::DownloadOutcome;
using testsupport::HttpServer;
using Clock = std::chrono::steady_clock;

constexpr auto kTime = 2000ms;
// The caller's wait is bounded by the time and a second more; a loaded machine may wake it a little later.
constexpr auto kBound = kTime + 1300ms;
constexpr size_t kMaxBytes = 4 * 1024 * 1024;

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

struct DeadCase {
    const char* what;
    HttpServer::Dead how;
    DownloadOutcome outcome;
};

TEST(Download, GivesUpOnADeadSiteInTimeAndLetsGoOfItsConnection)
{
    const DeadCase cases[] = {
        {"silent after the request", HttpServer::Dead::Silent, DownloadOutcome::TimedOut},
        {"a header that trickles", HttpServer::Dead::TrickleHead, DownloadOutcome::TimedOut},
        {"a body that trickles", HttpServer::Dead::TrickleBody, DownloadOutcome::TimedOut},
        {"a fast endless body", HttpServer::Dead::Endless, DownloadOutcome::TooLarge},
    };
    for (const DeadCase& c : cases) {
        SCOPED_TRACE(c.what);
        HttpServer server;
        const std::string path = "/dead" + std::to_string(server.Port()) + ".ico";
        server.ServeDead(path, c.how);

        const auto start = Clock::now();
        const platform::DownloadResult result = platform::Download(server.WideUrl(path), kTime, kMaxBytes);
        const auto took = Clock::now() - start;

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(result.bytes.empty());
        EXPECT_LT(took, kBound);
        if (c.how != HttpServer::Dead::Endless)
            continue;
        EXPECT_LT(took, kTime) << "stopped by its size, not by the time";
        // The server sees the connection closed at once, having pushed into the sockets' buffers at most a few
        // megabytes beyond the bound.
        for (int waited = 0; waited < 3000 && server.HeldConnections().empty(); waited += 20)
            Sleep(20);
        const auto held = server.HeldConnections();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_LT(held[0].time, kTime);
        EXPECT_LT(held[0].sent, 3 * kMaxBytes);
        EXPECT_EQ(testsupport::CacheFilesNamed(L"dead" + std::to_wstring(server.Port())), 0);
    }
}

TEST(Download, GivesUpOnAConnectionThatNeverOpens)
{
    testsupport::DeafListener deaf;
    const auto start = Clock::now();
    const platform::DownloadResult result = platform::Download(deaf.WideUrl("/a.ico"), kTime, kMaxBytes);
    EXPECT_EQ(result.outcome, DownloadOutcome::TimedOut);
    EXPECT_LT(Clock::now() - start, kBound);
}

TEST(Download, GivesAWholeAnswerAndFailsWithoutOne)
{
    HttpServer server;
    const std::string icon = testsupport::SolidIconBytes(1, 2, 3);
    server.Serve("/whole-answer.ico", icon);
    server.Serve("/exact.ico", std::string(kMaxBytes, 'i'));
    server.Serve("/over.ico", std::string(kMaxBytes + 1, 'o'));

    platform::DownloadResult result = platform::Download(server.WideUrl("/whole-answer.ico"), kTime, kMaxBytes);
    EXPECT_EQ(result.outcome, DownloadOutcome::Done);
    EXPECT_EQ(result.bytes, icon);
    EXPECT_EQ(testsupport::CacheFilesNamed(L"whole-answer"), 0);

    result = platform::Download(server.WideUrl("/exact.ico"), kTime, kMaxBytes);
    EXPECT_EQ(result.outcome, DownloadOutcome::Done);
    EXPECT_EQ(result.bytes.size(), kMaxBytes);
    result = platform::Download(server.WideUrl("/over.ico"), kTime, kMaxBytes);
    EXPECT_EQ(result.outcome, DownloadOutcome::TooLarge);
    EXPECT_TRUE(result.bytes.empty());

    // Under Wine a 404 answer counts as an answer: its body tells that it is no icon.
    result = platform::Download(server.WideUrl("/missing.ico"), kTime, kMaxBytes);
    EXPECT_EQ(result.outcome, DownloadOutcome::Done);
    EXPECT_EQ(result.bytes, "not found");

    result = platform::Download(Wide(HttpServer::ClosedPortUrl("/a.ico")), kTime, kMaxBytes);
    EXPECT_EQ(result.outcome, DownloadOutcome::Failed);
    result = platform::Download(L"http://", kTime, kMaxBytes);
    EXPECT_EQ(result.outcome, DownloadOutcome::Failed);
}

// While it waits, the calling thread answers what other threads send to its windows, as the system's own
// download does, but leaves posted messages and input queued.
TEST(Download, AnswersSentMessagesWhileItWaitsAndLeavesPostedOnesQueued)
{
    HttpServer server;
    server.ServeDead("/silent.ico", HttpServer::Dead::Silent);
    static std::atomic<int> sent{0};
    static std::atomic<int> posted{0};
    sent = 0;
    posted = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_APP)
            ++sent;
        if (m == WM_APP + 1)
            ++posted;
        return DefWindowProcW(w, m, wp, lp);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DownloadTestWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    std::atomic<bool> answered{false};
    std::thread other([&] {
        Sleep(300);
        PostMessageW(window, WM_APP + 1, 0, 0);
        DWORD_PTR result = 0;
        answered = SendMessageTimeoutW(window, WM_APP, 0, 0, SMTO_NORMAL, 1000, &result) != 0;
    });
    const platform::DownloadResult result = platform::Download(server.WideUrl("/silent.ico"), kTime, kMaxBytes);
    other.join();
    EXPECT_EQ(result.outcome, DownloadOutcome::TimedOut);
    EXPECT_TRUE(answered);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(posted, 0);
    MSG msg;
    while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(posted, 1);
    DestroyWindow(window);
}

} // namespace
