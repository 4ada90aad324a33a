// The real program from outside: its window appears, a second copy ends at once, the close mark ends it; the
// start-up under its progress window or with its failure notice; the shut-down's upkeep and its end.
#include "e2e/Desktop.h"
#include "e2e/Program.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/FavoritesRedirect.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"
#include "support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using e2e::FindDialog;
using e2e::FindMainWindow;
using e2e::Program;
using e2e::ProgramFolder;
using e2e::WaitForDialog;

int CountMainWindows()
{
    const std::string caption = platform::ToAnsi(L"ゆらぺんと");
    int n = 0;
    for (HWND w = FindWindowExA(nullptr, nullptr, "platform.Form", caption.c_str()); w;
         w = FindWindowExA(nullptr, w, "platform.Form", caption.c_str()))
        ++n;
    return n;
}

void ClickClient(HWND hwnd, int x, int y)
{
    LPARAM lp = MAKELPARAM(x, y);
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, lp);
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, lp);
    PostMessageA(hwnd, WM_LBUTTONUP, 0, lp);
}

// A Favorites folder of the test's own, with one shortcut, so that start-up reads it without a notice.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        tree.WriteUrl(L"Favorites\\Example.url", {L"URL=http://127.0.0.1/"});
        redirect = std::make_unique<testsupport::FavoritesRedirect>(tree.Path(L"Favorites"));
    }
    testsupport::TempTree tree;
    std::unique_ptr<testsupport::FavoritesRedirect> redirect;
};

TEST_F(ProgramTest, RunsAloneAndEndsAtTheCloseMark)
{
    Program first;
    ASSERT_TRUE(first.Started()) << GetLastError();
    HWND window = first.WaitForWindow(20000);
    ASSERT_NE(window, nullptr);

    {
        Program second;
        ASSERT_TRUE(second.Started());
        ASSERT_TRUE(second.EndsWithin(20000));
        EXPECT_EQ(second.ExitCode(), 0u);
    }
    EXPECT_EQ(CountMainWindows(), 1);
    EXPECT_FALSE(first.EndsWithin(0));
    EXPECT_TRUE(IsWindowVisible(window));

    // The close mark's hot spot: 6660, 320, 495 x 495 twips at 15 twips per pixel.
    ClickClient(window, (6660 + 495 / 2) / 15, (320 + 495 / 2) / 15);
    ASSERT_TRUE(first.EndsWithin(20000));
    EXPECT_EQ(first.ExitCode(), 0u);
    EXPECT_EQ(CountMainWindows(), 0);
}

// The program file started again through another spelling of its path is the same program, and ends at once; a
// copy of the file elsewhere is a program of its own, and runs beside it.
TEST_F(ProgramTest, OneFileRunsOnceHoweverItsPathIsSpelledAndACopyRunsBeside)
{
    const std::wstring path = platform::FromAnsi(e2e::ProgramPath());
    std::wstring upper = path;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    std::wstring shortPath(MAX_PATH, L'\0');
    shortPath.resize(GetShortPathNameW(path.c_str(), shortPath.data(), MAX_PATH));
    ASSERT_FALSE(shortPath.empty());
    const std::wstring copy = tree.Path(L"Copy\\yurapento.exe");
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    ASSERT_TRUE(CopyFileW(path.c_str(), copy.c_str(), TRUE));
    struct Case {
        const char* what;
        std::wstring path;
        bool runs;
    };
    const Case cases[] = {
        {"in upper case", upper, false},
        {"in its short form", shortPath, false},
        {"a copy in another folder", copy, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.path, path);
        Program first;
        ASSERT_TRUE(first.Started());
        ASSERT_NE(first.WaitForWindow(20000), nullptr);
        Program second(false);
        second.Start(c.path);
        ASSERT_TRUE(second.Started()) << GetLastError();
        if (c.runs) {
            HWND window = second.WaitForWindow(20000);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(CountMainWindows(), 2);
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        ASSERT_TRUE(second.EndsWithin(20000));
        EXPECT_EQ(second.ExitCode(), 0u);
        EXPECT_EQ(CountMainWindows(), 1);
        EXPECT_FALSE(first.EndsWithin(0));
        PostMessageA(FindMainWindow(first), WM_CLOSE, 0, 0);
        ASSERT_TRUE(first.EndsWithin(20000));
    }
}

TEST_F(ProgramTest, EndsWhenItsWindowIsClosed)
{
    Program program;
    ASSERT_TRUE(program.Started());
    HWND window = program.WaitForWindow(20000);
    ASSERT_NE(window, nullptr);
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
}

size_t CountInLog(const std::string& text)
{
    return testsupport::Occurrences(testsupport::ReadBytes((ProgramFolder() / L"DebugLog.txt").wstring()), text);
}

RECT TreeRect(HWND main)
{
    RECT rc{};
    GetWindowRect(FindWindowExA(main, nullptr, "SysTreeView32", nullptr), &rc);
    return rc;
}

// The close mark's hot spot: 6660, 320, 495 x 495 twips at 15 twips per pixel.
void ClickCloseMark(HWND main) { ClickClient(main, (6660 + 495 / 2) / 15, (320 + 495 / 2) / 15); }

class FixtureTest : public testing::Test {
protected:
    void Redirect() { redirect = std::make_unique<testsupport::FavoritesRedirect>(tree.Path(L"Favorites")); }
    testsupport::TempTree tree;
    std::unique_ptr<testsupport::FavoritesRedirect> redirect;
};

// A first reading that fails: its notice over the tree while the window is disabled, one report, and after "OK"
// the program ends.
TEST_F(FixtureTest, AFailedFirstReadingGivesTheNoticeThenTheProgramEnds)
{
    struct Case {
        const char* what;
        void (*make)(const testsupport::TempTree&);
        const wchar_t* report;
    };
    const Case cases[] = {
        {"a Favorites tree without any file", [](const testsupport::TempTree& t) { t.MakeFolder(L"Favorites\\Empty"); },
         L"CFavorites_ - GetFavorites 関数でエラー発生"},
        {"a file in the place of a needed twin",
         [](const testsupport::TempTree& t) {
             t.WriteUrl(L"Favorites\\A\\a.url", {L"URL=http://127.0.0.1/"});
             t.WriteRaw(L"SavedIEIcon\\A", "in the way");
         },
         L"CFavorites_ - MakeSaveFolder 関数でエラー発生"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempTree fixture;
        c.make(fixture);
        testsupport::FavoritesRedirect pointed(fixture.Path(L"Favorites"));
        const size_t reports = CountInLog(platform::ToAnsi(c.report));
        Program program;
        ASSERT_TRUE(program.Started());
        HWND notice = WaitForDialog(program, false, 20000);
        ASSERT_NE(notice, nullptr);
        HWND main = FindMainWindow(program);
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(IsWindowVisible(main));
        EXPECT_FALSE(IsWindowEnabled(main)); // nothing can start while the notice shows
        RECT place{};
        GetWindowRect(notice, &place);
        const RECT tree = TreeRect(main);
        EXPECT_EQ(place.left, tree.left);
        EXPECT_EQ(place.top, tree.top);

        // "OK": 1440, 3600, 1215 x 255 twips on the message window.
        ClickClient(notice, (1440 + 1215 / 2) / 15, (3600 + 255 / 2) / 15);
        ASSERT_TRUE(program.EndsWithin(20000));
        EXPECT_EQ(program.ExitCode(), 0u);
        EXPECT_EQ(CountInLog(platform::ToAnsi(c.report)), reports + 1);
    }
}

TEST_F(FixtureTest, ReadingShowsTheProgressWindowUntilTheWindowTakesInput)
{
    // Enough shortcuts that the reading lasts a while under the progress window.
    for (int i = 0; i < 150; ++i)
        tree.WriteUrl(L"Favorites\\Site" + std::to_wstring(i) + L".url", {L"URL=http://127.0.0.1/"});
    Redirect();
    Program program;
    ASSERT_TRUE(program.Started());
    EXPECT_NE(WaitForDialog(program, true, 20000), nullptr);
    HWND main = program.WaitForWindow(20000);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(FindDialog(program.Id(), true), nullptr);
    EXPECT_EQ(FindDialog(program.Id(), false), nullptr);
    EXPECT_TRUE(IsWindowEnabled(main));
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.EndsWithin(20000));
}

// A file of the temporary folder that no fetch of this run wrote is the user's: the shut-down leaves it.
TEST_F(FixtureTest, ShutDownKeepsTheUsersTemporaryFilesPrunesTheSaveFolderAndPausesUnderItsProgressWindow)
{
    tree.WriteUrl(L"Favorites\\Kept.url", {L"URL=http://127.0.0.1/"});
    const std::wstring kept = tree.WriteText(L"SavedIEIcon\\Kept.ico", L"x");
    const std::wstring orphan = tree.WriteText(L"SavedIEIcon\\Gone.ico", L"x");
    const std::wstring orphanFolder = tree.WriteText(L"SavedIEIcon\\Removed\\Old.ico", L"x");
    Redirect();
    Program program;
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForWindow(20000);
    ASSERT_NE(main, nullptr);
    const std::wstring users = (ProgramFolder() / L"Temp" / L"Kept.url.ico").wstring();
    testsupport::WriteBytes(users, "x");
    const size_t reports = CountInLog("frmMain - Form_Unload");

    const auto start = std::chrono::steady_clock::now();
    ClickCloseMark(main);
    HWND progress = WaitForDialog(program, true, 20000);
    ASSERT_NE(progress, nullptr);
    RECT place{};
    GetWindowRect(progress, &place);
    ASSERT_TRUE(program.EndsWithin(20000));
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 500);
    EXPECT_EQ(place.left, 438 + 29); // the window's place plus the tree's
    EXPECT_EQ(place.top, 256 + 43);
    EXPECT_EQ(testsupport::ReadBytes(users), "x");
    std::filesystem::remove(users);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(orphan));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(orphanFolder).parent_path()));
    EXPECT_EQ(CountInLog("frmMain - Form_Unload"), reports);
}

TEST_F(FixtureTest, AMissingSaveFolderAtShutDownIsReportedOnceAndTheProgramStillEnds)
{
    tree.WriteUrl(L"Favorites\\Kept.url", {L"URL=http://127.0.0.1/"});
    Redirect();
    Program program;
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForWindow(20000);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(std::filesystem::exists(tree.Path(L"SavedIEIcon")));
    std::filesystem::remove_all(tree.Path(L"SavedIEIcon"));
    ASSERT_FALSE(std::filesystem::exists(tree.Path(L"SavedIEIcon")));
    const size_t reports = CountInLog("frmMain - Form_Unload");
    ClickCloseMark(main);
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_EQ(CountInLog("frmMain - Form_Unload"), reports + 1);
}

// Names the ANSI code page lacks: start-up reads them without a notice, the save folder mirrors their folders,
// and the shut-down's pruning keeps the saved icons whose shortcuts are there.
TEST_F(FixtureTest, NamesOutsideTheCodePageAreMirroredAndKept)
{
    const std::wstring cafe = L"Caf\u00e9";
    const std::wstring hangul = L"\ud55c\uad6d\uc5b4";
    const std::wstring creme = L"Cr\u00e8me br\u00fbl\u00e9e";
    tree.WriteUrl(L"Favorites\\" + cafe + L"\\" + hangul + L".url", {L"URL=http://127.0.0.1/a"});
    tree.WriteUrl(L"Favorites\\" + hangul + L"\\" + cafe + L".url", {L"URL=http://127.0.0.1/b"});
    tree.WriteUrl(L"Favorites\\" + creme + L".url", {L"URL=http://127.0.0.1/c"});
    const std::vector<std::wstring> saved = {
        tree.Path(L"SavedIEIcon\\" + cafe + L"\\" + hangul + L".ico"),
        tree.Path(L"SavedIEIcon\\" + hangul + L"\\" + cafe + L".ico"),
        tree.Path(L"SavedIEIcon\\" + creme + L".ico"),
    };
    const size_t reports = CountInLog(platform::ToAnsi(L"関数でエラー発生"));
    Redirect();
    Program program;
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForWindow(20000);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(FindDialog(program.Id(), false), nullptr); // no notice
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path(L"SavedIEIcon\\" + cafe)));
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path(L"SavedIEIcon\\" + hangul)));
    // Icons saved beside their shortcuts, as a save would leave them.
    for (const auto& path : saved)
        testsupport::WriteBytes(path, "x");

    ClickCloseMark(main);
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
    for (const auto& path : saved)
        EXPECT_TRUE(std::filesystem::exists(path)) << platform::ToAnsi(path);
    EXPECT_EQ(CountInLog(platform::ToAnsi(L"関数でエラー発生")), reports);
}

// The error reports of the main window's own procedures; a close handled inside the start-up leaves one.
size_t MainWindowReports() { return CountInLog(platform::ToAnsi(L"frmMain - ")); }

// What a desktop sends to close the program: the taskbar's close, a log-off.
struct CloseRequest {
    const char* what;
    std::function<void(HWND)> send;
};

const CloseRequest kCloseRequests[] = {
    {"WM_CLOSE", [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); }},
    {"WM_ENDSESSION", [](HWND w) { PostMessageA(w, WM_ENDSESSION, TRUE, 0); }},
};

bool TemporaryFolderHoldsAFile()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder() / L"Temp", ec))
        if (entry.is_regular_file())
            return true;
    return false;
}

// A shortcut whose icon comes from a slow site: the start-up waits seconds in its fetch, whose pass of the event
// queue then handles what arrived meanwhile.
class SlowFetchTest : public FixtureTest {
protected:
    void SetUp() override
    {
        server.Serve("/slow.ico", testsupport::SolidIconBytes(0, 0, 255));
        server.SetDelay(std::chrono::milliseconds(3000));
        const std::wstring icon = L"IconFile=" + server.WideUrl("/slow.ico");
        tree.WriteUrl(L"Favorites\\Slow.url", {L"URL=http://127.0.0.1/", icon, L"IconIndex=0"});
        Redirect();
    }
    // The program's main window once its fetch has begun (the server has more requests than `before`).
    HWND WaitForTheFetch(const Program& program, int before)
    {
        for (int waited = 0; waited < 20000 && server.Requests() == before; waited += 20)
            Sleep(20);
        return server.Requests() > before ? FindMainWindow(program) : nullptr;
    }
    testsupport::HttpServer server;
};

TEST_F(SlowFetchTest, ACloseRequestDuringTheFetchEndsTheProgramCleanlyOnceTheStartUpIsThrough)
{
    for (const CloseRequest& request : kCloseRequests) {
        SCOPED_TRACE(request.what);
        const size_t reports = MainWindowReports();
        const int before = server.Requests();
        Program program;
        ASSERT_TRUE(program.Started());
        HWND main = WaitForTheFetch(program, before);
        ASSERT_NE(main, nullptr);
        request.send(main);
        ASSERT_TRUE(program.EndsWithin(20000));
        EXPECT_EQ(program.ExitCode(), 0u); // a crash ends it otherwise
        EXPECT_EQ(MainWindowReports(), reports);
        EXPECT_FALSE(TemporaryFolderHoldsAFile()) << "the shut-down ran to its end";
    }
}

// A log-off as the system sends it: the question first, then the end, each answered before the sender goes on.
void LogOff(HWND main)
{
    DWORD_PTR allowed = 0;
    EXPECT_NE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &allowed), 0);
    EXPECT_EQ(allowed, static_cast<DWORD_PTR>(TRUE));
    DWORD_PTR ignored = 0;
    (void)SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 20000, &ignored);
}

TEST_F(SlowFetchTest, ALogOffDuringTheFetchEndsTheProgramCleanly)
{
    const size_t reports = MainWindowReports();
    Program program;
    ASSERT_TRUE(program.Started());
    HWND main = WaitForTheFetch(program, 0);
    ASSERT_NE(main, nullptr);
    LogOff(main);
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_EQ(MainWindowReports(), reports);
    EXPECT_FALSE(TemporaryFolderHoldsAFile());
}

// With nothing running, the session's end is answered only once the shut-down has run: the process may be ended
// right after the answer.
TEST_F(ProgramTest, ALogOffWhileIdleIsAnsweredOnlyOnceTheShutDownHasRun)
{
    Program program;
    ASSERT_TRUE(program.Started());
    HWND main = program.WaitForWindow(20000);
    ASSERT_NE(main, nullptr);
    // An icon saved for no shortcut: the shut-down's pruning deletes it.
    const std::wstring orphan = tree.WriteRaw(L"SavedIEIcon\\Gone.ico", "x");
    LogOff(main);
    EXPECT_FALSE(std::filesystem::exists(orphan)) << "answered before the shut-down";
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
}

// A shortcut whose icon is fetched at start-up, which then asks whether to save it.
class QuestionTest : public FixtureTest {
protected:
    void SetUp() override
    {
        server.Serve("/site.ico", testsupport::SolidIconBytes(0, 160, 0));
        tree.WriteUrl(L"Favorites\\Site.url",
                      {L"URL=http://127.0.0.1/", L"IconFile=" + server.WideUrl("/site.ico"), L"IconIndex=0"});
        Redirect();
    }
    // The start-up's question once it shows.
    static HWND WaitForTheQuestion(const Program& program) { return WaitForDialog(program, false, 30000); }
    testsupport::HttpServer server;
};

// The log-off is asked during the question, which ends unanswered; the user (or another program) then cancels it:
// the program goes on with the fetched icon still to be saved, and the next command asks and waits for its answer.
TEST_F(QuestionTest, ACancelledLogOffEndsTheQuestionAndTheProgramGoesOn)
{
    Program program;
    ASSERT_TRUE(program.Started());
    HWND question = WaitForTheQuestion(program);
    ASSERT_NE(question, nullptr);
    HWND main = FindMainWindow(program);
    DWORD_PTR allowed = 0;
    ASSERT_NE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 20000, &allowed), 0);
    EXPECT_EQ(allowed, static_cast<DWORD_PTR>(TRUE));
    ASSERT_TRUE(desktop::WaitFor([&] { return !IsWindowVisible(question); }, 20000)) << "the question stays";
    DWORD_PTR ignored = 0;
    ASSERT_NE(SendMessageTimeoutA(main, WM_ENDSESSION, FALSE, 0, SMTO_NORMAL, 20000, &ignored), 0);

    ASSERT_EQ(program.WaitForWindow(20000), main) << "the window does not take input again";
    EXPECT_FALSE(program.EndsWithin(1500)) << "the cancelled log-off ended the program";
    EXPECT_TRUE(TemporaryFolderHoldsAFile()) << "the fetched icon is gone";

    // The version mark: 6360, 6240, 615 x 615 twips at 15 twips per pixel; its notice waits for "OK".
    ClickClient(main, (6360 + 615 / 2) / 15, (6240 + 615 / 2) / 15);
    HWND notice = WaitForDialog(program, false, 20000);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(IsWindowEnabled(main));
    Sleep(500);
    EXPECT_TRUE(IsWindowVisible(notice)) << "the notice ends unanswered";
    ClickClient(notice, (1440 + 1215 / 2) / 15, (3600 + 255 / 2) / 15);
    ASSERT_EQ(program.WaitForWindow(20000), main);

    ClickCloseMark(main);
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_FALSE(TemporaryFolderHoldsAFile());
}

// A log-off that ends during the question: the question ends unanswered and the shut-down runs, as at any close.
TEST_F(QuestionTest, ALogOffThatEndsDuringTheQuestionRunsTheShutDown)
{
    const size_t reports = MainWindowReports();
    Program program;
    ASSERT_TRUE(program.Started());
    ASSERT_NE(WaitForTheQuestion(program), nullptr);
    ASSERT_TRUE(TemporaryFolderHoldsAFile());
    LogOff(FindMainWindow(program));
    ASSERT_TRUE(program.EndsWithin(20000));
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_EQ(MainWindowReports(), reports);
    EXPECT_FALSE(TemporaryFolderHoldsAFile());
}

// A close request while start-up's failure notice waits ends the notice unanswered; the program then ends.
TEST_F(FixtureTest, ACloseRequestDuringTheStartUpNoticeEndsItAndTheProgram)
{
    tree.MakeFolder(L"Favorites\\Empty");
    Redirect();
    for (const CloseRequest& request : kCloseRequests) {
        SCOPED_TRACE(request.what);
        const size_t reports = MainWindowReports();
        Program program;
        ASSERT_TRUE(program.Started());
        ASSERT_NE(WaitForDialog(program, false, 20000), nullptr);
        HWND main = FindMainWindow(program);
        ASSERT_NE(main, nullptr);
        request.send(main);
        ASSERT_TRUE(program.EndsWithin(20000));
        EXPECT_EQ(program.ExitCode(), 0u);
        EXPECT_EQ(MainWindowReports(), reports);
    }
}

} // namespace
