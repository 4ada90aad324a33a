// Restoring kept icons through the restore hot spot: one favorite after its question, or all of them with Shift.
#include "mainwindow/MainFixture.h"

#include "dialogs/frmMessage.h"
#include "dialogs/frmProgress.h"
#include "mainwindow/IconPixels.h"
#include "mainwindow/MessageWait.h"
#include "mainwindow/ProgressWatch.h"
#include "mainwindow/TreeKeys.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"
#include "support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using dialogs::frmMessage;
using dialogs::frmProgress;
using mainfixture::ClickLabel;
using mainfixture::ClickOn;
using mainfixture::Drawn;
using mainfixture::FavoritesEnvironment;
using mainfixture::IndexOf;
using mainfixture::LibraryIcon;
using mainfixture::LoadedMain;
using mainfixture::NodeOf;
using mainfixture::OnWhite;
using mainfixture::ProgressWatch;
using mainfixture::Pump;
using testsupport::HttpServer;
using testsupport::ReadBytes;

namespace {

// The call registers the environment while the globals are initialised, before any test runs.
// gtest takes ownership of the object and deletes it, so nothing here frees it; the variable
// exists just to give the call a place.
[[maybe_unused]] testing::Environment* const g_favorites =
    testing::AddGlobalTestEnvironment(new FavoritesEnvironment);

// The tests compare these texts whole with the caption of the message label, line breaks included.
// A question must end in the full-width question mark, because Answers tells questions from
// notices by that last character.
constexpr const wchar_t* kAskAll = L"全てのアイコンを初期状態に戻しますか？";
constexpr const wchar_t* kNotFolder = L"フォルダにはできない操作です";
constexpr const wchar_t* kNotRestored
    = L"アイコンを元に戻せませんでした\r\n対象のサイトがすでに存在しない可能性があります";

// AskOne(L"News") gives "[News]", a CR LF pair and the question. It ends in the full-width mark,
// so Answers clicks the yes or no hot spot for it.
std::wstring AskOne(const std::wstring& name) { return L"[" + name + L"]\r\nのアイコンを初期状態に戻しますか？"; }

// Counts the entries of one routine over the whole log, which also holds those of earlier tests. A
// caller therefore takes the count before the step it checks and compares the difference, not the
// number itself.
size_t Reports(const std::wstring& where)
{
    return testsupport::Occurrences(testsupport::DebugLogBytes(), ToAnsi(where + L" 関数でエラー発生"));
}

// The value of one key of the shortcut's section, as the shell reads it.
std::wstring Key(const std::wstring& file, const wchar_t* key)
{
    wchar_t value[512] = {};
    GetPrivateProfileStringW(L"InternetShortcut", key, L"<none>", value, 512, file.c_str());
    return value;
}

// Answers every message that comes up while it lives, from the message window's own wait: a question with the
// given hot spot, a notice with "OK"; keeps what each said (two messages in a row say different things). A wait
// that no answer ends is broken after a while.
class Answers {
public:
    // One instance at a time, since the timer finds it through s_current. The timer belongs to the
    // thread and not to a window, so any message loop on this thread runs Tick, also the one
    // inside a message that blocks the test's own code.
    explicit Answers(bool yes) : m_yes(yes)
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 10, &Tick);
    }
    ~Answers()
    {
        // KillTimer does not take back a timer message that is already queued, so the pointer is
        // cleared as well and a late tick finds nothing to do.
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    // A copy would kill the same timer a second time and clear s_current under the other object.
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    std::vector<std::wstring> shown;
    bool mainEnabled = true; // while the last message was up

private:
    // A timer callback gets no pointer of the caller's, so it reaches the living object through
    // the static one.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_current)
            s_current->Step();
    }
    void Step()
    {
        frmMessage& message = frmMessage::Instance();
        // A window that is unloaded or hidden ends the current message. The next one then counts
        // as new even if it says the same as the last.
        if (!message.IsLoaded() || !IsWindowVisible(message.hWnd())) {
            m_answered = false;
            return;
        }
        // Restore all handles no event between two messages: the next one may come up without the window
        // having been seen hidden, but it says something else.
        const std::wstring text = message.MessageLabel().Caption();
        // Same text while m_answered is set means the same message is still up, and it must not be
        // recorded or clicked twice. The flag is set together with a push, so shown has a last
        // element here.
        if (m_answered && text == shown.back()) {
            // 300 ticks of 10 ms are at least three seconds. The comparison with == hides the
            // window once for a message, and hiding it ends the wait that the click did not end.
            if (++m_idle == 300)
                ShowWindow(message.hWnd(), SW_HIDE);
            return;
        }
        // The state is complete before the click below. A tick that came in while the click is
        // being handled would find the message already answered.
        m_answered = true;
        m_idle = 0;
        shown.push_back(text);
        mainEnabled = IsWindowEnabled(frmMain::Instance().hWnd()) != FALSE;
        // Whatever does not end in the full-width mark gets "OK", also when m_yes is set. So with
        // yes, a question about one favorite followed by kNotRestored is answered "Yes" and then
        // "OK".
        const bool question = text.size() > 1 && text.back() == L'？';
        ClickOn(!question ? message.OKLabel() : m_yes ? message.YesLabel() : message.NoLabel());
    }

    static inline Answers* s_current = nullptr;
    bool m_yes;
    bool m_answered = false;
    int m_idle = 0;
    UINT_PTR m_timer = 0;
};

// SendInput feeds the system's own key state, which a posted WM_KEYDOWN does not touch. Flags of 0
// press the key and KEYEVENTF_KEYUP lets it go.
void SendKey(WORD key, DWORD flags)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

// The top bit says that the key is down now. The lowest bit, which can stay set from an earlier
// press, is masked out. The cast keeps the sign of the SHORT out of the test.
bool ShiftDown() { return (static_cast<uint16_t>(GetAsyncKeyState(VK_SHIFT)) & 0x8000U) != 0; }

// Shift held on the keyboard, as the system sees it, for as long as this lives.
class HeldShift {
public:
    // EXPECT and not ASSERT, because the return inside ASSERT does not compile in a constructor. A
    // Shift that does not show fails the test but lets it run on.
    HeldShift()
    {
        SendKey(VK_SHIFT, 0);
        EXPECT_TRUE(ShiftDown()) << "the injected Shift does not show";
    }
    ~HeldShift()
    {
        // Runs on an early exit from the test too; otherwise the key would stay down for the tests
        // that follow. Pump then lets the queued key-up be handled.
        SendKey(VK_SHIFT, KEYEVENTF_KEYUP);
        Pump();
    }
    HeldShift(const HeldShift&) = delete;
    HeldShift& operator=(const HeldShift&) = delete;
};

std::string IconBytes(uint8_t r, uint8_t g, uint8_t b) { return testsupport::SolidIconBytes(r, g, b); }

// A Favorites folder of the test's own, read by the main window as at start-up.
class Restore : public testing::Test {
protected:
    // A test writes its shortcuts with Url, calls Read to build the tree from them, then selects
    // and clicks. The window outlives the single test and may have been closed by an earlier one,
    // so it is loaded here if need be: the path of the system library comes from its store. The
    // green icon file must exist before Url names it.
    void SetUp() override
    {
        frmMain& f = frmMain::Instance();
        if (!f.IsLoaded())
            (void)LoadedMain();
        m_shell32 = f.m_oFavorites->Shell32DLL();
        m_green = m_tree.WriteRaw(L"green.ico", IconBytes(0x10, 0x90, 0x20));
    }
    // A shortcut that shows the green icon file and keeps `kept` (none: nothing kept).
    std::wstring Url(std::wstring_view relative, std::optional<std::wstring> keptFile = std::nullopt,
                     std::wstring keptIndex = L"0")
    {
        // With nothing kept, the two Original keys are left out altogether and keptIndex is
        // ignored. This is how a shortcut looks that the program has not changed.
        if (!keptFile)
            return m_tree.WriteUrl(L"Favorites\\" + std::wstring(relative),
                                   {L"URL=http://127.0.0.1/", L"IconFile=" + m_green, L"IconIndex=0"});
        // Url(L"kept.url", m_shell32, L"13") shows the green icon, number 0, and keeps number 13
        // of the library. After a restore IconFile and IconIndex must hold the kept pair, so a
        // restore that did nothing cannot pass for one that worked.
        return m_tree.WriteUrl(L"Favorites\\" + std::wstring(relative),
                               {L"URL=http://127.0.0.1/", L"IconFile=" + m_green, L"IconIndex=0",
                                L"OriginalIcon=" + *keptFile, L"OriginalIndex=" + keptIndex});
    }
    // Shortcuts must be written before this call, since the tree is built from what the folder
    // holds now. The folder is made first for a test that wrote none, and the redirect stands
    // before anything reads Favorites.
    frmMain& Read()
    {
        m_tree.MakeFolder(L"Favorites");
        m_redirect = std::make_unique<testsupport::FavoritesRedirect>(m_tree.Path(L"Favorites"));
        frmMain& f = frmMain::Instance();
        if (!f.IsLoaded())
            (void)LoadedMain();
        EXPECT_TRUE(frmMainTestAccess::ReadFavoritesAgain(f));
        return f;
    }
    // The favorite selected, as a click on it leaves the window.
    static void Select(frmMain& f, int16_t index)
    {
        // The tree key is built from the index into m_tFavorites, so the index must come from the
        // same reading of the folder, normally through IndexOf after Read.
        NodeOf(f, treekeys::FavoriteKey(index)).SetSelected(true);
        f.tvwFavorites_Click();
    }
    // The restore hot spot clicked, every message answered; what the messages said.
    static std::vector<std::wstring> ClickUndo(frmMain& f, bool yes)
    {
        // The answers must be in place before the click, because ClickLabel comes back when the
        // restore is over and its messages are gone. The returned list is a copy made before the
        // object is destroyed.
        Answers answers(yes);
        ClickLabel(f, f.lblUndo);
        return answers.shown;
    }
    static std::vector<std::wstring> ClickUndoWithShift(frmMain& f, bool yes)
    {
        // Declared before the click and destroyed after it, so Shift is down during the whole run
        // and not just at its start.
        HeldShift shift;
        return ClickUndo(f, yes);
    }
    static bool TreeHasFocus(frmMain& f) { return GetFocus() == f.tvwFavorites->Hwnd(); }

    // Members are destroyed in reverse order: the redirect, declared after the tree, ends while
    // the folder it points to still exists.
    testsupport::TempTree m_tree;
    std::unique_ptr<testsupport::FavoritesRedirect> m_redirect;
    std::wstring m_shell32, m_green;
};

TEST_F(Restore, AllAnsweredNoRestoresNothingAndShowsNoProgress)
{
    const std::wstring kept = Url(L"kept.url", m_shell32, L"13");
    // The whole file is kept for the comparison, so a change to any key shows, not just one to the
    // icon keys.
    const std::string bytes = ReadBytes(kept);
    frmMain& f = Read();
    ProgressWatch watch;
    const std::vector<std::wstring> shown = ClickUndoWithShift(f, false);
    // The watch is stopped before its fields are read, so they describe the finished run.
    watch.Stop();
    EXPECT_EQ(shown, std::vector<std::wstring>{kAskAll});
    EXPECT_FALSE(watch.seen);
    EXPECT_EQ(ReadBytes(kept), bytes);
    EXPECT_TRUE(f.Enabled());
    EXPECT_TRUE(TreeHasFocus(f));
}

TEST_F(Restore, AllOverThreeFoldersAndTenFavoritesRestoresEachUnderTheProgressWindow)
{
    // Kept library icons at the top and in each folder; the others were never changed by the program.
    struct Fav {
        const wchar_t* path;
        int kept; // icon number of the system library, or -1 for nothing kept
    } const favs[] = {
        {L"A\\a1.url", 13}, {L"A\\a2.url", -1},   {L"A\\a3.url", 4},  {L"B\\b1.url", -1}, {L"B\\b2.url", 21},
        {L"C\\c1.url", 8},  {L"C\\c2.url", -1},   {L"t1.url", 35},    {L"t2.url", -1},    {L"t3.url", -1},
    };
    std::vector<std::wstring> files;
    std::vector<std::string> bytes;
    for (const Fav& fav : favs) {
        // All ten shortcuts show the green icon at first. Those with -1 get no Original keys and
        // serve as the control group: their files must stay the same to the byte.
        files.push_back(fav.kept < 0 ? Url(fav.path) : Url(fav.path, m_shell32, std::to_wstring(fav.kept)));
        bytes.push_back(ReadBytes(files.back()));
    }
    frmMain& f = Read();
    // Ten favorites, the three folders A, B and C, and the top node make 14. The counter text
    // expected below rests on this number.
    ASSERT_EQ(f.tvwFavorites->Nodes().Count(), 14);
    // The counts of both routines are added up; an entry from either would raise the sum and fail
    // the comparison after the run.
    const size_t reports = Reports(L"frmMain - UndoIcon") + Reports(L"frmMain - RenewIcoList");

    ProgressWatch watch;
    const std::vector<std::wstring> shown = ClickUndoWithShift(f, true);
    watch.Stop();

    EXPECT_EQ(shown, std::vector<std::wstring>{kAskAll}) << "one question, and no failure";
    ASSERT_TRUE(watch.seen);
    EXPECT_EQ(watch.message, L"Now Restoring...");
    EXPECT_EQ(watch.counter, L"14/14"); // one step per node, folders and the top node included
    EXPECT_FALSE(watch.counterVisible);
    EXPECT_FALSE(watch.mainEnabled);
    EXPECT_FALSE(frmProgress::Instance().IsLoaded());
    EXPECT_TRUE(f.Enabled());
    EXPECT_TRUE(TreeHasFocus(f));
    EXPECT_EQ(Reports(L"frmMain - UndoIcon") + Reports(L"frmMain - RenewIcoList"), reports);

    for (size_t n = 0; n < std::size(favs); ++n) {
        SCOPED_TRACE(ToAnsi(favs[n].path));
        std::wstring name = favs[n].path;
        // For "A\\a1.url" rfind gives 1, and the rest from 2 on is "a1.url". For "t1.url" it gives
        // npos, and npos + 1 wraps to 0, so the whole text stays. Dropping four characters then
        // leaves "a1" or "t1".
        name = name.substr(name.rfind(L'\\') + 1);
        const int16_t i = IndexOf(f, name.substr(0, name.size() - 4));
        if (favs[n].kept < 0) {
            EXPECT_EQ(ReadBytes(files[n]), bytes[n]);
            continue;
        }
        EXPECT_EQ(Key(files[n], L"IconFile"), m_shell32);
        EXPECT_EQ(Key(files[n], L"IconIndex"), std::to_wstring(favs[n].kept));
        const auto icon = LibraryIcon(m_shell32, favs[n].kept);
        // The pixels are compared, not the pointers, because the expected icon is drawn here as a
        // picture of its own. The record and the image list are checked separately, as either
        // could be left behind.
        EXPECT_EQ(Drawn(f.m_tFavorites[i].pBefore), icon);
        EXPECT_EQ(Drawn(f.imlIcons.Picture(treekeys::FavoriteKey(i))), icon);
    }
}

TEST_F(Restore, OneOnAFolderOrTheTopNodeSaysSoAndChangesNothing)
{
    const std::wstring kept = Url(L"A\\kept.url", m_shell32, L"13");
    const std::string bytes = ReadBytes(kept);
    frmMain& f = Read();
    // The keys of the folder A and of the top node. Neither stands for a favorite, though a
    // favorite with a kept icon lies below both.
    for (const wchar_t* key : {L"F_\\A_", L"F_Favorites_"}) {
        SCOPED_TRACE(ToAnsi(key));
        NodeOf(f, key).SetSelected(true);
        // One message only: the refusal comes instead of the question, and the yes held ready is
        // not used.
        EXPECT_EQ(ClickUndo(f, true), std::vector<std::wstring>{kNotFolder});
        EXPECT_EQ(ReadBytes(kept), bytes);
        EXPECT_TRUE(f.Enabled());
        EXPECT_TRUE(TreeHasFocus(f));
    }
}

TEST_F(Restore, OneAsksWithTheFavoritesNameOnTheFirstLine)
{
    const std::wstring file = Url(L"News.url", m_shell32, L"13");
    const std::string bytes = ReadBytes(file);
    frmMain& f = Read();
    Select(f, IndexOf(f, L"News"));
    // The answer is no, so the bytes checked next must be those from before the question.
    EXPECT_EQ(ClickUndo(f, false), std::vector<std::wstring>{AskOne(L"News")});
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_TRUE(TreeHasFocus(f));
}

TEST_F(Restore, WithNoNodeSelectedNothingHappens)
{
    const std::wstring file = Url(L"News.url", m_shell32, L"13");
    const std::string bytes = ReadBytes(file);
    frmMain& f = Read();
    // The test means something only if the fresh reading left no node selected, so this is
    // asserted and not assumed.
    ASSERT_EQ(f.tvwFavorites->SelectedItem(), nullptr);
    EXPECT_TRUE(ClickUndo(f, true).empty());
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_TRUE(f.Enabled());
}

TEST_F(Restore, AKeptLibraryIconIsDrawnOnWhiteInTheTreeAndTheHolder)
{
    const std::wstring file = Url(L"lib.url", m_shell32, L"13");
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"lib");
    Select(f, i);
    EXPECT_EQ(ClickUndo(f, true), std::vector<std::wstring>{AskOne(L"lib")});

    const auto icon = LibraryIcon(m_shell32, 13);
    // Rules out that icon 13 draws as a blank square. Without this, the comparisons below would
    // also pass if nothing had been drawn.
    ASSERT_NE(icon, OnWhite([](HDC) {}));
    EXPECT_EQ(Drawn(f.m_tFavorites[i].pBefore), icon);
    EXPECT_EQ(Drawn(f.imlIcons.Picture(treekeys::FavoriteKey(i))), icon);
    EXPECT_EQ(Drawn(f.picIcon.GetPicture()), icon);
    EXPECT_EQ(Drawn(f.picTemp.Image()), OnWhite([](HDC) {})); // blank for the next drawing
    EXPECT_EQ(Key(file, L"IconFile"), m_shell32);
    EXPECT_EQ(Key(file, L"IconIndex"), L"13");
    EXPECT_TRUE(f.Enabled());
    EXPECT_TRUE(TreeHasFocus(f));
}

// A restore ends an icon chosen but not saved, so that the next save all does not put it over the restored one;
// a restore that fails leaves the favorite as it was, pending icon included.
TEST_F(Restore, ARestoreEndsAPendingIconAndOneThatFailsLeavesTheFavoriteAsItWas)
{
    const std::wstring good = Url(L"good.url", m_shell32, L"13");
    // 70000 lies above 32767, the largest signed 16-bit number, so this restore fails although the
    // library itself exists.
    const std::wstring bad = Url(L"bad.url", m_shell32, L"70000");
    const std::string badBytes = ReadBytes(bad);
    frmMain& f = Read();
    // Both favorites get the same picture object as their pending icon, so a pointer comparison
    // shows later whether it was kept.
    const PicturePtr chosen = LoadPicture(m_green, vbLPColor);
    for (const wchar_t* name : {L"good", L"bad"}) {
        auto& fav = f.m_tFavorites[IndexOf(f, name)];
        fav.pAfter = chosen;
        fav.sAfterIconFile = m_green;
    }

    const int16_t b = IndexOf(f, L"bad");
    // A copy, not a reference: it has to keep the values from before the restore, while `failed`
    // below looks at the living record.
    const favorites::FavoriteData was = f.m_tFavorites[b];
    Select(f, b);
    EXPECT_EQ(ClickUndo(f, true), (std::vector<std::wstring>{AskOne(L"bad"), kNotRestored}));
    const favorites::FavoriteData& failed = f.m_tFavorites[b];
    EXPECT_EQ(failed.sIconFile, was.sIconFile);
    EXPECT_EQ(failed.iIconIndex, was.iIconIndex);
    EXPECT_EQ(failed.pBefore, was.pBefore);
    EXPECT_EQ(failed.pAfter, chosen);
    EXPECT_EQ(failed.sAfterIconFile, m_green);
    EXPECT_EQ(ReadBytes(bad), badBytes);

    const int16_t g = IndexOf(f, L"good");
    Select(f, g);
    // Filled after Select, so that the selection cannot alter it; the holder must then be emptied
    // by the restore itself.
    f.picIconAfter.SetPicture(chosen);
    EXPECT_EQ(ClickUndo(f, true), std::vector<std::wstring>{AskOne(L"good")});
    EXPECT_EQ(f.m_tFavorites[g].pAfter, nullptr);
    EXPECT_EQ(f.m_tFavorites[g].sAfterIconFile, L"");
    EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr);

    {
        // Save all puts up its own notice, which something must answer. Had the green icon still
        // been pending for "good", this call would have written it over the restored keys checked
        // below.
        Answers answers(true);
        f.cmdSaveAll_Click();
    }
    EXPECT_EQ(Key(good, L"IconFile"), m_shell32);
    EXPECT_EQ(Key(good, L"IconIndex"), L"13");
}

TEST_F(Restore, AKeptWebAddressIsFetchedAgainAndTheHolderShowsTheSelectedFavorite)
{
    HttpServer server;
    server.Serve("/red.ico", IconBytes(0xd0, 0x10, 0x10));
    const std::wstring web = Url(L"web.url", server.WideUrl("/red.ico"));
    Url(L"z lib.url", m_shell32, L"13");
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"web"), lib = IndexOf(f, L"z lib");
    // The library icon has to come after the web icon in the run, or the second half of the test
    // would not show that the holder stays with the selected favorite.
    ASSERT_LT(i, lib);
    // The expected picture is loaded from a local file with the same bytes, so it adds nothing to
    // the server's count of requests.
    const auto red = Drawn(LoadPicture(m_tree.WriteRaw(L"red.ico", IconBytes(0xd0, 0x10, 0x10)), vbLPColor));

    Select(f, i);
    EXPECT_EQ(ClickUndo(f, true), std::vector<std::wstring>{AskOne(L"web")});
    // Reading the folder asked the server for nothing, because the shortcut shows the green file
    // until the restore. The one request is the restore's own.
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(Drawn(f.m_tFavorites[i].pBefore), red);
    EXPECT_EQ(Drawn(f.imlIcons.Picture(treekeys::FavoriteKey(i))), red);
    EXPECT_EQ(f.picIcon.GetPicture(), f.m_tFavorites[i].pBefore);
    EXPECT_EQ(Key(web, L"IconFile"), server.WideUrl("/red.ico"));

    // A library icon drawn later in the run does not take the holder from the selected favorite.
    EXPECT_EQ(ClickUndoWithShift(f, true), std::vector<std::wstring>{kAskAll});
    // The run over all favorites fetches the address anew and does not reuse the first download.
    EXPECT_EQ(server.Requests(), 2);
    EXPECT_EQ(Drawn(f.m_tFavorites[lib].pBefore), LibraryIcon(m_shell32, 13));
    EXPECT_EQ(f.picIcon.GetPicture(), f.m_tFavorites[i].pBefore);
    EXPECT_EQ(Drawn(f.picIcon.GetPicture()), red);
}

TEST_F(Restore, AQuitClickDuringTheFetchWaitsForTheRestoreToEnd)
{
    HttpServer server;
    server.Serve("/red.ico", IconBytes(0xd0, 0x10, 0x10));
    const std::wstring web = Url(L"web.url", server.WideUrl("/red.ico"));
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"web");
    Select(f, i);

    // A real click on the quit hot spot while the fetch runs, queued before the fetch's pass of the event queue.
    RECT window{};
    GetWindowRect(f.hWnd(), &window);
    // Worked out before the click, so that the request handler needs nothing but the finished
    // numbers.
    const POINT quit = mainfixture::Centre(f.lblQuit.ClientRect());
    // Atomic because the handler may run on another thread than the test. It starts as true, so a
    // handler that did not run fails the test as well.
    std::atomic<bool> enabledDuringFetch{true};
    server.OnRequest([&](const std::string&) {
        enabledDuringFetch = IsWindowEnabled(f.hWnd()) != FALSE;
        SetCursorPos(window.left + quit.x, window.top + quit.y);
        INPUT click[2]{};
        click[0].type = click[1].type = INPUT_MOUSE;
        click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, click, sizeof(INPUT));
    });
    const std::vector<std::wstring> shown = ClickUndo(f, true);
    // Read straight after the restore, before Pump below gives a queued click the chance to close
    // the window.
    const bool loadedAfterRestore = f.IsLoaded();
    // The handler refers to locals of this test and must be gone before they are.
    server.OnRequest(nullptr);

    EXPECT_EQ(server.Requests(), 1);
    EXPECT_FALSE(enabledDuringFetch);
    // ASSERT, since the lines below read a record that belongs to the loaded window.
    ASSERT_TRUE(loadedAfterRestore) << "the shut-down ran under the restore";
    EXPECT_EQ(shown, std::vector<std::wstring>{AskOne(L"web")});
    EXPECT_EQ(Key(web, L"IconFile"), server.WideUrl("/red.ico"));
    EXPECT_NE(f.m_tFavorites[i].pBefore, nullptr);
    EXPECT_TRUE(f.Enabled());
    Pump();
}

TEST_F(Restore, ACloseRequestDuringTheFetchClosesTheWindowOnceTheRestoreHasEnded)
{
    HttpServer server;
    server.Serve("/red.ico", IconBytes(0xd0, 0x10, 0x10));
    const std::wstring web = Url(L"web.url", server.WideUrl("/red.ico"));
    frmMain& f = Read();
    Select(f, IndexOf(f, L"web"));
    const size_t reports = Reports(L"frmMain - UndoIcon");
    const HWND main = f.hWnd();
    // Posted, not sent: the handler returns at once and the fetch can go on while the close
    // request waits in the queue.
    server.OnRequest([main](const std::string&) { PostMessageA(main, WM_CLOSE, 0, 0); });
    const std::vector<std::wstring> shown = ClickUndo(f, true);
    server.OnRequest(nullptr);
    Pump();

    EXPECT_EQ(shown, std::vector<std::wstring>{AskOne(L"web")});
    EXPECT_EQ(Key(web, L"IconFile"), server.WideUrl("/red.ico"));
    EXPECT_EQ(Reports(L"frmMain - UndoIcon"), reports) << "the store was gone under the restore";
    // Unlike the quit click in the test before, the close request is carried out once the restore
    // has ended, in the restore itself or in the Pump above.
    EXPECT_FALSE(f.IsLoaded());
    // For the tests after this one, over the program's own Favorites folder, which asks nothing at start-up.
    m_redirect.reset();
    (void)LoadedMain();
}

TEST_F(Restore, AKeptAddressThatIsNoPictureAnyMoreIsReportedAndChangesNothing)
{
    HttpServer server;
    server.ServeErrorPage("/gone.ico");
    const std::wstring web = Url(L"web.url", server.WideUrl("/gone.ico"));
    const std::string bytes = ReadBytes(web);
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"web");
    const PicturePtr before = f.m_tFavorites[i].pBefore;
    const size_t reports = Reports(L"CFavorites_ - RestoreIcon");
    Select(f, i);

    EXPECT_EQ(ClickUndo(f, true), (std::vector<std::wstring>{AskOne(L"web"), kNotRestored}));
    // The store logs the failure once, under its own name. The kept address answered, but with
    // something that is no picture.
    EXPECT_EQ(Reports(L"CFavorites_ - RestoreIcon"), reports + 1);
    EXPECT_EQ(ReadBytes(web), bytes);
    EXPECT_EQ(f.m_tFavorites[i].pBefore, before);
    EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), before);
    EXPECT_TRUE(f.Enabled());
}

// A site that answers a second restore with a page (a portal's, an error page) leaves the icon of the first one:
// save all then saves that icon over the earlier saved copy, and the shortcut names a picture.
TEST_F(Restore, ASecondRestoreAnsweredWithAPageKeepsTheFirstIconForSaveAll)
{
    HttpServer server;
    const std::string red = IconBytes(0xd0, 0x10, 0x10);
    server.Serve("/icon.ico", red);
    const std::wstring web = Url(L"web.url", server.WideUrl("/icon.ico"));
    // An earlier saved copy in green. Since the fetched icon is red, its bytes tell later whether
    // save all replaced it.
    const std::wstring saved = m_tree.WriteRaw(L"SavedIEIcon\\web.ico", IconBytes(0x10, 0x90, 0x20));
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"web");
    Select(f, i);
    EXPECT_EQ(ClickUndo(f, true), std::vector<std::wstring>{AskOne(L"web")});
    // After the restore the record names the downloaded file and not the address. Save all copies
    // from this file, so the failed second fetch must leave it whole.
    const std::wstring fetched = f.m_tFavorites[i].sIconFile;
    ASSERT_EQ(ReadBytes(fetched), red);

    server.ServeErrorPage("/icon.ico");
    EXPECT_EQ(ClickUndo(f, true), (std::vector<std::wstring>{AskOne(L"web"), kNotRestored}));
    EXPECT_EQ(f.m_tFavorites[i].sIconFile, fetched);
    EXPECT_EQ(ReadBytes(fetched), red);
    EXPECT_EQ(server.Requests(), 2);

    {
        Answers answers(true);
        f.cmdSaveAll_Click();
        EXPECT_EQ(answers.shown, std::vector<std::wstring>{L"保存が完了しました"});
    }
    EXPECT_EQ(ReadBytes(saved), red);
    // The key now names what save all wrote. It must hold the red bytes and load as a picture, not
    // be the page from the second answer.
    const std::wstring named = Key(web, L"IconFile");
    EXPECT_EQ(ReadBytes(named), red);
    EXPECT_NO_THROW((void)LoadPicture(named, vbLPColor));
}

TEST_F(Restore, AReadOnlyShortcutIsReportedOnceAndKeepsItsPictureInTheTree)
{
    const std::wstring file = Url(L"ro.url", m_shell32, L"13");
    const std::string bytes = ReadBytes(file);
    testsupport::SetReadOnly(file, true);
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"ro");
    const PicturePtr before = f.m_tFavorites[i].pBefore;
    const std::wstring iconFile = f.m_tFavorites[i].sIconFile;
    const size_t reports = Reports(L"CFavorites_ - RestoreIcon");
    const size_t ownReports = Reports(L"frmMain - UndoIcon");
    Select(f, i);

    EXPECT_EQ(ClickUndo(f, true), (std::vector<std::wstring>{AskOne(L"ro"), kNotRestored}));
    EXPECT_EQ(Reports(L"CFavorites_ - RestoreIcon"), reports + 1);
    // The store has already reported the failure, so the window's routine must not add an entry of
    // its own.
    EXPECT_EQ(Reports(L"frmMain - UndoIcon"), ownReports);
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(f.m_tFavorites[i].pBefore, before);
    EXPECT_EQ(f.m_tFavorites[i].sIconFile, iconFile);
    EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), before);
    EXPECT_EQ(f.picIcon.GetPicture(), before);
    EXPECT_TRUE(f.Enabled());
    // Windows refuses to delete a read-only file, so the attribute is taken off before the test's
    // folder is cleared.
    testsupport::SetReadOnly(file, false);
}

TEST_F(Restore, AKeptAddressThatCannotBeFetchedLeavesThePictureOfTheFirstBuildInTheTree)
{
    // Nothing listens at this address, so there is no answer at all. That differs from an error
    // page: the question is the only message, and the kept address is still written to the
    // shortcut.
    const std::wstring url = FromAnsi(HttpServer::ClosedPortUrl("/icon.ico"));
    const std::wstring web = Url(L"web.url", url);
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"web");
    const size_t reports = Reports(L"frmMain - RenewIcoList");
    Select(f, i);
    // The second restore finds the picture that the first left, and renews it again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(ClickUndo(f, true), std::vector<std::wstring>{AskOne(L"web")});
        ASSERT_NE(f.m_tFavorites[i].pBefore, nullptr);
        // With nothing fetched, the favorite shows icon 0 of the system library, and the record,
        // the list and the holder share that one picture.
        EXPECT_EQ(Drawn(f.m_tFavorites[i].pBefore), LibraryIcon(m_shell32, 0));
        EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), f.m_tFavorites[i].pBefore);
        EXPECT_EQ(f.picIcon.GetPicture(), f.m_tFavorites[i].pBefore);
    }
    EXPECT_EQ(Reports(L"frmMain - RenewIcoList"), reports);
    EXPECT_EQ(Key(web, L"IconFile"), url);
}

TEST_F(Restore, AMessageAnsweredDuringRestoreAllLeavesTheWindowDisabledUntilTheRunEnds)
{
    HttpServer server;
    server.ServeErrorPage("/gone.ico");
    server.Serve("/red.ico", IconBytes(0xd0, 0x10, 0x10));
    Url(L"a gone.url", server.WideUrl("/gone.ico"));
    const std::wstring later = Url(L"b later.url", server.WideUrl("/red.ico"));
    frmMain& f = Read();
    // The failing favorite must come first, so that its notice has been answered by the time the
    // second address is fetched.
    ASSERT_LT(IndexOf(f, L"a gone"), IndexOf(f, L"b later"));
    std::atomic<bool> enabledDuringLaterFetch{true};
    server.OnRequest([&](const std::string& path) {
        // Requests for the failing address are passed over; what counts is the window's state
        // after the notice was closed.
        if (path == "/red.ico")
            enabledDuringLaterFetch = IsWindowEnabled(f.hWnd()) != FALSE;
    });
    const std::vector<std::wstring> shown = ClickUndoWithShift(f, true);
    server.OnRequest(nullptr);
    EXPECT_EQ(shown, (std::vector<std::wstring>{kAskAll, kNotRestored}));
    EXPECT_EQ(server.Requests(), 2);
    EXPECT_FALSE(enabledDuringLaterFetch);
    EXPECT_EQ(Key(later, L"IconFile"), server.WideUrl("/red.ico"));
    EXPECT_TRUE(f.Enabled());
    EXPECT_FALSE(frmProgress::Instance().IsLoaded());
}

TEST_F(Restore, AFavoriteThatFailsInRestoreAllIsReportedAndTheRunGoesOn)
{
    const std::wstring file = Url(L"kept.url", m_shell32, L"13");
    frmMain& f = Read();
    // A favorite's key whose index lies outside 16 bits, before the kept one.
    NodeCollection& nodes = f.tvwFavorites->Nodes();
    (void)nodes.Add(treekeys::TopKey(), TreeRelationship::tvwChild, L"40000_", L"x", treekeys::kFolderImage);
    const size_t reports = Reports(L"frmMain - UndoIcon");
    // 40000 is the number in the key L"40000_" added above. It exceeds 32767, and finding it in
    // the log shows that the entry is about this node.
    const std::string info = ToAnsi(L"付加情報: 40000 ]");
    const size_t infos = testsupport::Occurrences(testsupport::DebugLogBytes(), info);

    EXPECT_EQ(ClickUndoWithShift(f, true), (std::vector<std::wstring>{kAskAll, L"アイコン復元に失敗"}));
    EXPECT_EQ(Reports(L"frmMain - UndoIcon"), reports + 1);
    EXPECT_EQ(testsupport::Occurrences(testsupport::DebugLogBytes(), info), infos + 1);
    // The shortcut began with index 0, so 13 proves that the run went past the failing node.
    EXPECT_EQ(Key(file, L"IconIndex"), L"13");
    EXPECT_TRUE(f.Enabled());
    EXPECT_FALSE(frmProgress::Instance().IsLoaded());
}

TEST_F(Restore, AllThatFailsWithItsProgressWindowUpClosesItAndGivesTheWindowBack)
{
    const std::wstring file = Url(L"kept.url", m_shell32, L"13");
    const std::string bytes = ReadBytes(file);
    frmMain& f = Read();
    // 32767 nodes: the progress window's maximum, the count plus one, lies outside 16 bits.
    NodeCollection& nodes = f.tvwFavorites->Nodes();
    // Painting is off while the nodes are added, so the tree does not redraw for tens of thousands
    // of them.
    SendMessageA(f.tvwFavorites->Hwnd(), WM_SETREDRAW, FALSE, 0);
    // Starts at the present count. With the top node and one favorite that is 2, so 32765 nodes
    // are added, and n also makes their keys unique.
    for (int n = nodes.Count(); n < 32767; ++n)
        (void)nodes.Add(treekeys::TopKey(), TreeRelationship::tvwChild, L"F_\\x" + std::to_wstring(n) + L"_",
                        L"x", treekeys::kFolderImage);
    SendMessageA(f.tvwFavorites->Hwnd(), WM_SETREDRAW, TRUE, 0);
    ASSERT_EQ(nodes.Count(), 32767);
    // The whole log is compared afterwards, so an entry from whatever routine would show.
    const std::string log = testsupport::DebugLogBytes();

    ProgressWatch watch;
    const std::vector<std::wstring> shown = ClickUndoWithShift(f, true);
    watch.Stop();
    EXPECT_EQ(shown, std::vector<std::wstring>{kAskAll});
    EXPECT_TRUE(watch.seen);
    EXPECT_FALSE(frmProgress::Instance().IsLoaded());
    EXPECT_TRUE(f.Enabled());
    // The run fails before it reaches a favorite, so the kept icon has not been restored.
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(testsupport::DebugLogBytes(), log) << "the failure is quiet";
    // The tree belongs to the window that the tests share, so the added nodes are removed here.
    nodes.Clear();
}

TEST_F(Restore, ShiftCountsOnlyWhenTheKeyIsDownAsTheClickIsHandled)
{
    Url(L"News.url", m_shell32, L"13");
    frmMain& f = Read();
    Select(f, IndexOf(f, L"News"));
    // The steps are plain function pointers, which works because the lambdas capture nothing; the
    // window reaches them as an argument.
    struct Case {
        const char* what;
        void (*before)(frmMain&);
        bool held;
    } const cases[] = {
        {"nothing pressed", [](frmMain&) {}, false},
        {"pressed and released before the click",
         [](frmMain&) {
             SendKey(VK_SHIFT, 0);
             SendKey(VK_SHIFT, KEYEVENTF_KEYUP);
         },
         false},
        {"a key message posted, the key never down",
         [](frmMain& m) {
             // A posted message reaches the tree but leaves the system's key state alone, so the
             // click must still count as one without Shift.
             PostMessageA(m.tvwFavorites->Hwnd(), WM_KEYDOWN, VK_SHIFT, 1);
             Pump();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before(f);
        EXPECT_FALSE(ShiftDown());
        // Answered with no, so the favorite stays as it is and serves the next case too.
        EXPECT_EQ(ClickUndo(f, false), std::vector<std::wstring>{AskOne(L"News")});
    }
    EXPECT_EQ(ClickUndoWithShift(f, false), std::vector<std::wstring>{kAskAll});
}

} // namespace
