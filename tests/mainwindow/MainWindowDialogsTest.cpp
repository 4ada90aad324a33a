// The main window's questions, the dialogs' place over its tree, and its shut-down, under the display.
#include "MainFixture.h"
#include "ProgressWatch.h"
#include "MessageWait.h"

#include "dialogs/frmMessage.h"
#include "dialogs/frmProgress.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "platform/Twips.h"
#include "support/DebugLog.h"
#include "support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using dialogs::frmMessage;
using dialogs::frmProgress;
using mainfixture::Centre;
using mainfixture::ClickOn;
using mainfixture::DuringWait;
using mainfixture::FavoritesEnvironment;
using mainfixture::LoadedMain;
using mainfixture::Pump;
using mainfixture::ScreenRect;

namespace {

// The call runs during static initialisation, before the tests start. Googletest takes ownership
// of the environment, so nothing here deletes it; the variable exists just to have the call made.
[[maybe_unused]] testing::Environment* const g_favorites =
    testing::AddGlobalTestEnvironment(new FavoritesEnvironment);

// Counts over the whole log, reports of earlier tests included. Most callers therefore take a
// count beforehand and compare with that instead of expecting a fixed number.
size_t CountInLog(const std::string& text) { return testsupport::Occurrences(testsupport::DebugLogBytes(), text); }

// The focus may lie on the window itself or on a child such as the tree, so both count. GetFocus
// sees only the calling thread's windows; without a focus there the answer is false.
bool MainHasFocus(frmMain& f)
{
    HWND focus = GetFocus();
    return focus == f.hWnd() || IsChild(f.hWnd(), focus);
}

TEST(MainSetMessage, AQuestionAnswersByItsHotSpotsWithTheWindowDisabledMeanwhile)
{
    frmMain& f = LoadedMain();
    frmMessage& msg = frmMessage::Instance();
    struct Case {
        const platform::Label& answer;
        int16_t code;
    };
    for (const Case& c : {Case{msg.YesLabel(), 6}, Case{msg.NoLabel(), 7}}) {
        SCOPED_TRACE(c.code);
        // Set up before SetMessage, which does not return until the question has ended: the click
        // has to come from within the wait. The members of the wait keep what was seen then, for
        // the checks after the return.
        DuringWait wait([&] { ClickOn(c.answer); });
        EXPECT_EQ(frmMainTestAccess::SetMessage(f, L"保存しますか？", 4), c.code);
        EXPECT_TRUE(wait.seen);
        EXPECT_FALSE(wait.mainEnabled);
        EXPECT_TRUE(wait.messageVisible);
        EXPECT_TRUE(f.Enabled());
        EXPECT_TRUE(MainHasFocus(f));
        EXPECT_FALSE(IsWindowVisible(msg.hWnd()));
    }
}

TEST(MainSetMessage, ANoticeAnswersOne)
{
    frmMain& f = LoadedMain();
    DuringWait wait([] { ClickOn(frmMessage::Instance().OKLabel()); });
    EXPECT_EQ(frmMainTestAccess::SetMessage(f, L"お知らせ", 0), 1);
    EXPECT_TRUE(f.Enabled());
}

TEST(MainSetMessage, AFailingMessageWindowLeavesTheMainWindowEnabled)
{
    frmMain& f = LoadedMain();
    // Hidden during the wait, the message window's focus request fails and its wait ends without an answer.
    DuringWait wait([] { ShowWindow(frmMessage::Instance().hWnd(), SW_HIDE); });
    // -1 stands for a question that ended without an answer, as against 1 for the notice and 6 or
    // 7 for the hot spots.
    EXPECT_EQ(frmMainTestAccess::SetMessage(f, L"お知らせ", 0), -1);
    EXPECT_TRUE(wait.seen);
    EXPECT_TRUE(f.Enabled());
    EXPECT_TRUE(MainHasFocus(f));
}

TEST(MainSetMessage, AFailureAfterTheAnswerIsReportedAndTheAnswerKept)
{
    frmMain& f = LoadedMain();
    const size_t before = CountInLog("frmMain - SetMessage");
    // A hidden main window refuses the focus given back after the answer.
    DuringWait wait([&] {
        // The order matters: the click ends the question, so the main window must already be
        // hidden when the focus is handed back to it.
        ShowWindow(f.hWnd(), SW_HIDE);
        ClickOn(frmMessage::Instance().YesLabel());
    });
    const int16_t answer = frmMainTestAccess::SetMessage(f, L"保存しますか？", 4);
    // Read before Show, so that showing the window again cannot influence the value. The window is
    // shown again because the later tests work with it too.
    const bool enabled = f.Enabled();
    f.Show();
    Pump();
    EXPECT_EQ(answer, 6);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(CountInLog("frmMain - SetMessage"), before + 1);
}

// A first reading that fails tells the user why with its notice, writes its one report and answers false.
TEST(MainGetFavorites, AFailedFirstReadingGivesItsNoticeAndAnswersFalse)
{
    frmMain& f = LoadedMain();
    // Each case builds its own broken tree through make. An empty infoLevel means that no line of
    // additional information is looked for.
    struct Case {
        const char* what;
        void (*make)(const testsupport::TempTree&);
        std::wstring notice;
        std::wstring where;     // the report's place
        std::wstring infoLevel; // the Favorites folder of the failed level, relative
    };
    const Case cases[] = {
        {"a file in the place of a needed twin",
         [](const testsupport::TempTree& t) {
             // The folder A\B with a favourite in it needs a folder of the same relative path
             // under SavedIEIcon. The plain file written there keeps that folder from being made.
             t.WriteUrl(L"Favorites\\A\\B\\b.url", {L"URL=http://127.0.0.1/"});
             t.WriteRaw(L"SavedIEIcon\\A\\B", "in the way");
         },
         L"保存用フォルダの作成に失敗しました", L"CFavorites_ - MakeSaveFolder", L"Favorites\\A\\B"},
        {"a Favorites tree without any file",
         [](const testsupport::TempTree& t) { t.MakeFolder(L"Favorites\\Empty"); },
         L"お気に入りの取得に失敗しました", L"CFavorites_ - GetFavorites", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempTree tree;
        c.make(tree);
        std::wstring shown;
        {
            // The redirect lasts to the end of this block, so it is lifted while the temporary
            // tree still exists, and before the final reading after the loop.
            testsupport::FavoritesRedirect redirect(tree.Path(L"Favorites"));
            // The log is searched as bytes, so the Japanese text is converted to the ANSI code
            // page first; the wide string could not be compared with it.
            const std::string report = platform::ToAnsi(c.where + L" 関数でエラー発生");
            const size_t before = CountInLog(report);
            DuringWait wait([&] {
                // The caption is copied before the click, since the click ends the question, and
                // it is compared after the wait is over.
                shown = frmMessage::Instance().MessageLabel().Caption();
                ClickOn(frmMessage::Instance().OKLabel());
            });
            EXPECT_FALSE(frmMainTestAccess::ReadFavoritesAgain(f));
            EXPECT_TRUE(wait.seen);
            EXPECT_EQ(shown, c.notice);
            EXPECT_EQ(CountInLog(report), before + 1);
            if (!c.infoLevel.empty()) {
                // A fixed count works here, unlike above, because the text contains a path inside
                // this case's own temporary tree.
                EXPECT_EQ(CountInLog(platform::ToAnsi(L"付加情報: " + tree.Path(c.infoLevel))), 1u);
            }
            EXPECT_TRUE(f.Enabled());
        }
    }
    // The other tests go on with the program's own Favorites folder.
    ASSERT_TRUE(frmMainTestAccess::ReadFavoritesAgain(f));
}

TEST(DialogPlace, TheMessageWindowLiesExactlyOverTheTree)
{
    frmMain& f = LoadedMain();
    const RECT tree = ScreenRect(f.tvwFavorites->Hwnd());
    DuringWait wait([] { ClickOn(frmMessage::Instance().OKLabel()); });
    (void)frmMainTestAccess::SetMessage(f, L"お知らせ", 0);
    EXPECT_EQ(wait.messageRect.left, tree.left);
    EXPECT_EQ(wait.messageRect.top, tree.top);
    EXPECT_EQ(wait.messageRect.right, tree.right);

    // 6570 + 435 and 3840 + 645 twips: the tree's pixel place (29, 43) read back in twips.
    const frmMain::DialogPlace place = f.DialogPosition();
    // At 15 twips to the pixel, the window's opening place (438, 256) gives 6570 and 3840, and the
    // tree's offset (29, 43) gives 435 and 645. The sums are 7005 and 4485, so this holds only
    // while the window stands at its opening place.
    EXPECT_EQ(place.iX, 6570 + 435);
    EXPECT_EQ(place.iY, 3840 + 645);
}

TEST(DialogPlace, AWindowMovedBeyondSixteenBitsHoldsItsDialogsAtTheRangeEnd)
{
    frmMain& f = LoadedMain();
    const float left = f.Left(), top = f.Top();
    // 2200 pixels are 33000 twips, past 32767 even before the tree's offset is added. On the other
    // side, -2300 pixels are -34500 twips, and with the offset of 435 still -34065, below -32768.
    // The vertical place stays ordinary in the second move, so only iX is checked there.
    f.Move(2200 * 15, 2200 * 15);
    const frmMain::DialogPlace beyond = f.DialogPosition();
    f.Move(-2300 * 15, top);
    const frmMain::DialogPlace negative = f.DialogPosition();
    // Moved back before the checks, since other tests compare the dialogs' place with the window's
    // opening place.
    f.Move(left, top);
    Pump();
    EXPECT_EQ(beyond.iX, 32767);
    EXPECT_EQ(beyond.iY, 32767);
    EXPECT_EQ(negative.iX, -32768);
}

TEST(MainCountFiles, CountsTheFilesOfEveryLevel)
{
    frmMain& f = LoadedMain();
    testsupport::TempTree tree;
    tree.WriteText(L"a.ico", L"x");
    tree.WriteText(L"sub\\b.ico", L"x");
    tree.WriteText(L"sub\\c.txt", L"x");
    tree.WriteText(L"sub\\deep\\d.ico", L"x");
    tree.MakeFolder(L"empty");
    platform::FileSystem fs;
    // The four are a.ico, b.ico, c.txt and d.ico: the extension plays no part, and the folders
    // themselves, the empty one included, add nothing.
    EXPECT_EQ(frmMainTestAccess::CountFiles(f, fs.GetFolder(tree.Root())), 4);
    EXPECT_EQ(frmMainTestAccess::CountFiles(f, fs.GetFolder(tree.Path(L"empty"))), 0);
}

// Every test here ends with the main window unloaded, so SetUp has it loaded again. A test calls
// Quit first and then ExpectEverythingGone, which relies on the flag that Quit sets.
class Shutdown : public testing::Test {
protected:
    void SetUp() override
    {
        frmMain& f = LoadedMain();
        // Without a store at the start, finding none after the shut-down would prove nothing. A
        // fatal failure in SetUp also keeps the test's body from running.
        ASSERT_NE(f.m_oFavorites, nullptr);
    }
    // Unloads the main window as the close mark does; how long it took.
    std::chrono::milliseconds Quit()
    {
        const auto start = std::chrono::steady_clock::now();
        frmMain::Instance().cmdQuit_Click();
        const auto took = std::chrono::steady_clock::now() - start;
        MSG msg;
        // The quit message is taken out by hand before Pump, so that its arrival is recorded and
        // it is not left for the message loop of a later test.
        m_quitPosted = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        Pump();
        return std::chrono::duration_cast<std::chrono::milliseconds>(took);
    }
    void ExpectEverythingGone()
    {
        EXPECT_FALSE(frmMain::Instance().IsLoaded());
        EXPECT_EQ(frmMain::Instance().m_oFavorites, nullptr);
        EXPECT_FALSE(frmProgress::Instance().IsLoaded());
        EXPECT_FALSE(frmMessage::Instance().IsLoaded());
        EXPECT_TRUE(m_quitPosted); // the program's loop ends
    }
    // Stays false until Quit has found the message, so ExpectEverythingGone fails when it is
    // called without Quit.
    bool m_quitPosted = false;
};

// A file of the temporary folder that no fetch of this run wrote is the user's: the shut-down leaves it.
TEST_F(Shutdown, KeepsTheUsersTemporaryFilesPrunesOrphansAndShowsFinishingDuringThePause)
{
    const std::wstring temp = favorites::CFavorites_::TempFolderPath();
    testsupport::WriteBytes(temp + L"\\fetched.ico", "x");
    const auto& tree = FavoritesEnvironment::Tree();
    const std::wstring kept = tree.WriteText(L"SavedIEIcon\\Example.ico", L"x");
    const std::wstring orphan = tree.WriteText(L"SavedIEIcon\\Gone.ico", L"x");
    const RECT treeRect = ScreenRect(frmMain::Instance().tvwFavorites->Hwnd());
    const size_t reports = CountInLog("frmMain - Form_Unload");

    // Start-up's counting and pruning of a small tree are done well within the pause's 500 ms.
    mainfixture::ProgressWatch watch(200);
    const auto took = Quit();
    watch.Stop();

    EXPECT_GE(took.count(), 500);
    EXPECT_EQ(testsupport::ReadBytes(temp + L"\\fetched.ico"), "x");
    DeleteFileW((temp + L"\\fetched.ico").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(temp));
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(orphan));
    ASSERT_TRUE(watch.seen);
    EXPECT_EQ(watch.rect.left, treeRect.left);
    EXPECT_EQ(watch.rect.top, treeRect.top);
    EXPECT_EQ(watch.message, L"Now Finishing...");
    EXPECT_EQ(watch.counter, L"2/2"); // two saved files counted, each examined once
    EXPECT_EQ(CountInLog("frmMain - Form_Unload"), reports);
    ExpectEverythingGone();
    std::filesystem::remove(kept);
}

TEST_F(Shutdown, AMissingSaveFolderIsReportedOnceAndTheShutDownStillEnds)
{
    std::filesystem::remove_all(FavoritesEnvironment::SaveFolder());
    const size_t reports = CountInLog("frmMain - Form_Unload");
    const size_t pruning = CountInLog("CFavorites_ - ArrangeIcon");
    const auto took = Quit();
    EXPECT_GE(took.count(), 500);
    EXPECT_EQ(CountInLog("frmMain - Form_Unload"), reports + 1);
    // The missing folder shows up as one report from Form_Unload. The unchanged count here shows
    // that no second report comes from the pruning.
    EXPECT_EQ(CountInLog("CFavorites_ - ArrangeIcon"), pruning);
    ExpectEverythingGone();
}

TEST_F(Shutdown, ACountOf32767FilesIsReportedOnceAndTheShutDownStillEnds)
{
    // A save folder whose Favorites folder is gone: the count reaches 32767 (its progress maximum cannot be
    // passed), and the pruning deletes the folder whole, without a step per file.
    const std::wstring gone = FavoritesEnvironment::SaveFolder() + L"\\gone";
    ASSERT_TRUE(CreateDirectoryA(platform::ToAnsi(gone).c_str(), nullptr));
    const auto count = [] {
        return frmMainTestAccess::CountFiles(frmMain::Instance(),
                                             platform::FileSystem().GetFolder(FavoritesEnvironment::SaveFolder()));
    };
    // The files already there are counted first, so that the loop brings the total to exactly
    // 32767, the largest value of a 16-bit count. With 3 present, i runs from 3 to 32766 and adds
    // 32764 files.
    const int16_t existing = count();
    // Spread over folders of 1000: Wine looks a new name up through the whole folder.
    for (int i = existing; i < 32767; ++i) {
        const std::string folder = platform::ToAnsi(gone) + "\\" + std::to_string(i / 1000);
        // The first index seldom falls on a multiple of 1000, so its folder needs a condition of
        // its own. Starting at 3, folder 0 is made at 3, folder 1 at 1000, and the last, 32, at
        // 32000.
        if (i == existing || i % 1000 == 0)
            CreateDirectoryA(folder.c_str(), nullptr);
        const std::string name = folder + "\\" + std::to_string(i) + ".ico";
        // CREATE_NEW fails on a name that exists, so each pass that goes on has added exactly one
        // file.
        HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    ASSERT_EQ(count(), 32767);
    const size_t reports = CountInLog("frmMain - Form_Unload");
    (void)Quit();
    EXPECT_EQ(CountInLog("frmMain - Form_Unload"), reports + 1);
    EXPECT_FALSE(std::filesystem::exists(gone));
    ExpectEverythingGone();
}

TEST_F(Shutdown, AWindowMovedBeyondSixteenBitsStillShutsDown)
{
    frmMain::Instance().Move(2200 * 15, 2200 * 15);
    const size_t reports = CountInLog("frmMain - Form_Unload");
    (void)Quit();
    EXPECT_EQ(CountInLog("frmMain - Form_Unload"), reports);
    ExpectEverythingGone();
}

// What a desktop sends to close a window: the taskbar's close, Alt+F4 (through its system command), a log-off.
void PostCloseRequests(HWND hwnd, bool session)
{
    // The requests are posted, not sent, so they wait in the queue and are handled in this order
    // by whichever message loop runs next, even the one inside a question.
    PostMessageA(hwnd, WM_SYSKEYDOWN, VK_F4, 1 | (1 << 29)); // with Alt held
    PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    if (session) {
        PostMessageA(hwnd, WM_QUERYENDSESSION, 0, 0);
        PostMessageA(hwnd, WM_ENDSESSION, TRUE, 0);
    }
}

// A close request, or the session's end, during a question ends it unanswered. The window then closes from the
// message loop for a close or a session that ends; a log-off that is only asked, or asked and then cancelled,
// closes nothing, and the next question waits for its answer.
TEST(MainCloseRequest, DuringAQuestionEndsItUnansweredAndOnlyAnEndingSessionOrACloseShutsDown)
{
    struct Message {
        UINT msg;
        WPARAM wp;
    };
    struct Case {
        const char* what;
        std::vector<Message> messages;
        bool closes;
    };
    const Case cases[] = {
        {"WM_CLOSE", {{WM_CLOSE, 0}}, true},
        {"WM_ENDSESSION", {{WM_ENDSESSION, TRUE}}, true},
        {"a log-off that ends", {{WM_QUERYENDSESSION, 0}, {WM_ENDSESSION, TRUE}}, true},
        {"WM_QUERYENDSESSION alone", {{WM_QUERYENDSESSION, 0}}, false},
        {"a cancelled log-off", {{WM_QUERYENDSESSION, 0}, {WM_ENDSESSION, FALSE}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmMain& f = LoadedMain();
        const size_t reports = CountInLog("frmMain - ");
        {
            DuringWait wait([&] {
                for (const Message& m : c.messages)
                    PostMessageA(f.hWnd(), m.msg, m.wp, 0);
            });
            EXPECT_EQ(frmMainTestAccess::SetMessage(f, L"保存しますか？", 4), -1);
            EXPECT_TRUE(wait.seen);
        }
        // Nothing was shut down inside the question.
        EXPECT_TRUE(f.IsLoaded());
        EXPECT_NE(f.m_oFavorites, nullptr);
        EXPECT_FALSE(IsWindowVisible(frmMessage::Instance().hWnd()));
        {
            // While the close is pending the next question answers at once, before any click; otherwise the click
            // answers it.
            DuringWait click([] { ClickOn(frmMessage::Instance().OKLabel()); });
            EXPECT_EQ(frmMainTestAccess::SetMessage(f, L"お知らせ", 0), c.closes ? -1 : 1);
        }
        Pump();
        EXPECT_EQ(f.IsLoaded(), !c.closes);
        EXPECT_EQ(f.m_oFavorites == nullptr, c.closes);
        EXPECT_EQ(frmMessage::Instance().IsLoaded(), !c.closes);
        EXPECT_EQ(CountInLog("frmMain - "), reports);
        if (!c.closes) {
            EXPECT_TRUE(f.Enabled());
        }
    }
}

TEST(MainCloseRequest, AStoreReleasedMeanwhileIsErrorNinetyOne)
{
    frmMain& f = LoadedMain();
    // The store is taken out only for the call and given back below; the window stays loaded, and
    // later tests expect it to have its store.
    auto store = std::move(f.m_oFavorites);
    try {
        (void)f.Store();
        ADD_FAILURE() << "no error without a store";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.Number(), 91);
    }
    f.m_oFavorites = std::move(store);
}

TEST(MessageWindowClose, IsIgnoredTheQuestionWaitsOnAndTheNextMessageLiesOverTheTree)
{
    frmMain& f = LoadedMain();
    const RECT tree = ScreenRect(f.tvwFavorites->Hwnd());
    DuringWait wait([] {
        HWND message = frmMessage::Instance().hWnd();
        // Queued ahead of the click. Had one of the requests ended the question, SetMessage would
        // return something other than the 6 of the yes hot spot.
        PostCloseRequests(message, true);
        ClickOn(frmMessage::Instance().YesLabel()); // handled after the close requests: the wait still runs
    });
    EXPECT_EQ(frmMainTestAccess::SetMessage(f, L"保存しますか？", 4), 6);
    EXPECT_TRUE(frmMessage::Instance().IsLoaded());
    EXPECT_TRUE(f.IsLoaded());

    DuringWait next([] { ClickOn(frmMessage::Instance().OKLabel()); });
    EXPECT_EQ(frmMainTestAccess::SetMessage(f, L"お知らせ", 0), 1);
    // A close request that got through could have cost the message window its place. The second
    // message shows that it is still laid over the tree.
    EXPECT_EQ(next.messageRect.left, tree.left);
    EXPECT_EQ(next.messageRect.top, tree.top);
}

TEST(ProgressWindowClose, IsIgnoredTheWindowStaysWherePlaced)
{
    frmMain& f = LoadedMain();
    frmProgress& progress = frmProgress::Instance();
    const frmMain::DialogPlace place = f.DialogPosition();
    progress.Load();
    // Placed between Load and Show, so that the window first appears at its place. The test then
    // compares the rectangles before and after the requests, not fixed numbers.
    progress.SetPosition(place.iX, place.iY);
    progress.Show();
    const RECT before = ScreenRect(progress.hWnd());
    PostCloseRequests(progress.hWnd(), true);
    Pump();
    EXPECT_TRUE(progress.IsLoaded());
    EXPECT_TRUE(IsWindowVisible(progress.hWnd()));
    const RECT after = ScreenRect(progress.hWnd());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_TRUE(f.IsLoaded());
    // Unload from the program still works where the close requests were ignored, and it leaves no
    // progress window over the tree for the tests that follow.
    progress.Unload();
}

} // namespace
