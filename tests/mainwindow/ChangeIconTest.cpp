// Changing a favorite's icon through the real windows: the change hot spot, the picker's three commands, the real
// file dialog driven through its own controls, the save that follows, and the covers over the hot spots meanwhile.
#include "mainwindow/OwnFavorites.h"

#include "mainwindow/TreeKeys.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/IconFile.h"
#include "support/Keyboard.h"
#include "support/Mouse.h"

#include <windows.h>
#include <dlgs.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using mainfixture::Answers;
using mainfixture::FavoritesEnvironment;
using mainfixture::FilesUnder;
using mainfixture::IndexOf;
using mainfixture::IniKey;
using mainfixture::NodeOf;
using mainfixture::OwnFavorites;
using mainfixture::Pump;
using mainfixture::Reports;
using testsupport::CentreOf;
using testsupport::ClickScreen;
using testsupport::WindowCentre;

namespace {

[[maybe_unused]] testing::Environment* const g_favorites = testing::AddGlobalTestEnvironment(new FavoritesEnvironment);

constexpr auto kPatience = std::chrono::seconds(30);

// Plays the user at the next file dialog, from a thread of its own while the window's thread is inside the dialog:
// finds it by its title, notes what it shows, then types the path into its file-name box and presses its open
// button, or, with no path, presses its cancel button. A dialog that does not close is cancelled at last.
class FileDialogUser {
public:
    explicit FileDialogUser(std::optional<std::wstring> path, std::function<void(HWND)> meanwhile = {})
        : m_path(std::move(path))
        , m_meanwhile(std::move(meanwhile))
    {
        s_uiThread = GetCurrentThreadId();
        m_thread = std::thread([this] { Run(); });
    }
    ~FileDialogUser() { Finish(); }
    FileDialogUser(const FileDialogUser&) = delete;
    FileDialogUser& operator=(const FileDialogUser&) = delete;

    // Waits for the thread; what it saw is read after this.
    void Finish()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    // What the dialog showed, and whether it closed when told to.
    struct Seen {
        bool seen = false;
        bool closed = false;
        HWND owner = nullptr;
        std::wstring folder;
        std::wstring fileType;
    } result;

private:
    using Clock = std::chrono::steady_clock;

    template <typename Test> static bool WaitFor(Test&& test, Clock::time_point until)
    {
        while (!test()) {
            if (Clock::now() > until)
                return false;
            Sleep(20);
        }
        return true;
    }
    static std::wstring TextOf(HWND hwnd)
    {
        wchar_t text[MAX_PATH + 1] = {};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(hwnd, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                            &ignored);
        return text;
    }
    // The file-name box: an edit of its own, or the edit somewhere inside the file-name combo box.
    static HWND FileNameBox(HWND dialog)
    {
        if (HWND edit = GetDlgItem(dialog, edt1))
            return edit;
        HWND edit = nullptr;
        if (HWND combo = GetDlgItem(dialog, cmb13))
            EnumChildWindows(
                combo,
                [](HWND child, LPARAM found) -> BOOL {
                    wchar_t cls[16] = {};
                    GetClassNameW(child, cls, 16);
                    if (lstrcmpiW(cls, L"Edit") != 0)
                        return TRUE;
                    *reinterpret_cast<HWND*>(found) = child;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&edit));
        return edit;
    }
    void Run()
    {
        const auto until = Clock::now() + kPatience;
        HWND dialog = nullptr;
        const bool found = WaitFor(
            [&] {
                dialog = FindWindowW(L"#32770", L"ファイルを開く");
                return dialog && IsWindowVisible(dialog) && FileNameBox(dialog) && GetDlgItem(dialog, IDOK);
            },
            until);
        if (!found) {
            // Whatever dialog stands in its place is cancelled, so that the test goes on and fails.
            EnumThreadWindows(
                s_uiThread,
                [](HWND w, LPARAM) -> BOOL {
                    wchar_t cls[64] = {};
                    GetClassNameW(w, cls, 64);
                    if (std::wstring(cls) == L"#32770" && IsWindowVisible(w))
                        PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
                    return TRUE;
                },
                0);
            return;
        }
        result.seen = true;
        result.owner = GetWindow(dialog, GW_OWNER);
        wchar_t path[MAX_PATH + 1] = {};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path), SMTO_ABORTIFHUNG,
                            5000, &ignored);
        result.folder = path;
        result.fileType = TextOf(GetDlgItem(dialog, cmb1));
        if (m_meanwhile)
            m_meanwhile(dialog);
        if (m_path) {
            SendMessageTimeoutW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_path->c_str()),
                                SMTO_ABORTIFHUNG, 5000, &ignored);
            PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        } else {
            PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        }
        result.closed = WaitFor([&] { return !IsWindow(dialog); }, until);
        if (!result.closed) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            WaitFor([&] { return !IsWindow(dialog); }, Clock::now() + kPatience);
        }
    }

    static inline DWORD s_uiThread = 0;
    std::optional<std::wstring> m_path;
    std::function<void(HWND)> m_meanwhile;
    std::thread m_thread;
};

class ChangeIcon : public OwnFavorites {
protected:
    // A favorite selected by a click as the tree's click gives it, then the change hot spot clicked.
    static void Open(frmMain& f, int16_t index)
    {
        NodeOf(f, treekeys::TopKey()).SetExpanded(true);
        Select(f, index);
        f.tvwFavorites_Click();
        Click(f.lblChange);
    }
    // A click on a hot spot; a second click on the same spot waits out the double-click time, so that it is a
    // click of its own.
    static void Click(const Label& label)
    {
        static POINT s_last{-1, -1};
        static ULONGLONG s_at = 0;
        const POINT at = CentreOf(label.ScreenRect());
        if (at.x == s_last.x && at.y == s_last.y) {
            while (GetTickCount64() - s_at <= GetDoubleClickTime() + 50) {
                Sleep(20);
                Pump();
            }
        }
        ClickScreen(at);
        s_last = at;
        s_at = GetTickCount64();
    }
    // "その他" on the open picker, with the file dialog answered by the user of the tests.
    static FileDialogUser::Seen Other(frmMain& f, std::optional<std::wstring> path,
                                      std::function<void(HWND)> meanwhile = {})
    {
        FileDialogUser user(std::move(path), std::move(meanwhile));
        Click(f.uctlIcon.lblOther);
        user.Finish();
        return user.result;
    }
    static void ClickBox(frmMain& f, int box, int clicks = 1)
    {
        ClickScreen(WindowCentre(f.uctlIcon.picIcon[box].hWnd()), clicks);
    }
    static bool CoversShown(const frmMain& f) { return f.lblEndHide.Visible() || f.lblButtonHide.Visible(); }
    // The change hot spot clicked on a selection that fails the command: one report with the index as its extra
    // text, and neither the picker nor the covers left shown.
    static void ExpectFailedChange(frmMain& f, const std::wstring& index)
    {
        const size_t reports = Reports(L"frmMain - cmdChange_Click");
        Click(f.lblChange);
        EXPECT_EQ(Reports(L"frmMain - cmdChange_Click"), reports + 1);
        const auto texts = testsupport::DebugLogTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(testsupport::CarriesInfo(FromAnsi(texts.back()), index));
        EXPECT_FALSE(f.uctlIcon.Visible());
        EXPECT_FALSE(CoversShown(f));
    }
    // After any command: the picker and the covers gone, the tree with the focus.
    static void ExpectClosed(frmMain& f)
    {
        EXPECT_FALSE(f.uctlIcon.Visible());
        EXPECT_FALSE(f.lblEndHide.Visible());
        EXPECT_FALSE(f.lblButtonHide.Visible());
        EXPECT_TRUE(TreeHasFocus(f));
    }
    std::wstring Shell32() { return Main().Store().Shell32DLL(); }
    std::wstring OwnIcon(std::wstring_view relative, uint8_t green)
    {
        return m_tree.WriteRaw(relative, testsupport::SolidIconBytes(0x30, green, 0x50));
    }
};

// ---- the change command ----------------------------------------------------------------------------------

TEST_F(ChangeIcon, OnAFolderOrTheTopNodeTheTreeOnlyGetsTheFocus)
{
    Url(L"News\\site.url", {L"URL=http://127.0.0.1/"});
    frmMain& f = Read();
    const size_t reports = Reports(L"frmMain - cmdChange_Click");
    for (const std::wstring& key : {std::wstring(L"F_\\News_"), treekeys::TopKey()}) {
        SCOPED_TRACE(ToAnsi(key));
        NodeOf(f, key).SetSelected(true);
        SetFocus(f.cmdQuit.hWnd());
        Click(f.lblChange);
        EXPECT_FALSE(f.uctlIcon.Visible());
        EXPECT_FALSE(CoversShown(f));
        EXPECT_TRUE(TreeHasFocus(f));
    }
    EXPECT_EQ(Reports(L"frmMain - cmdChange_Click"), reports);
}

TEST_F(ChangeIcon, WithNoNodeSelectedTheCommandReportsOnceWithTheLastIndexAndShowsNothing)
{
    Url(L"site.url", {L"URL=http://127.0.0.1/"});
    frmMain& f = Read();
    ASSERT_EQ(f.tvwFavorites->SelectedItem(), nullptr);
    f.m_iChangeIndex = 7; // left by an earlier change
    ExpectFailedChange(f, L"7");
}

TEST_F(ChangeIcon, ThePickerOpensOverTheTreeWithTheFavoritesIconAndName)
{
    Url(L"日本語の名前.url", {L"URL=http://127.0.0.1/"});
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"日本語の名前");
    Open(f, i);
    EXPECT_TRUE(f.uctlIcon.Visible());
    EXPECT_TRUE(f.lblEndHide.Visible());
    EXPECT_TRUE(f.lblButtonHide.Visible());
    EXPECT_EQ(f.m_iChangeIndex, i);
    ASSERT_NE(f.m_tFavorites[i].pBefore, nullptr);
    EXPECT_EQ(f.uctlIcon.picBefore.GetPicture(), f.m_tFavorites[i].pBefore);
    EXPECT_EQ(f.uctlIcon.lblFavoriteName.Caption(), L"日本語の名前");
    Click(f.uctlIcon.lblCancel);
    ExpectClosed(f);
}

// Moved to with the pad, not clicked: BEFORE shows the favorite's own icon, not the one clicked last.
TEST_F(ChangeIcon, AFavoriteReachedWithThePadShowsItsOwnIconUnderBefore)
{
    Url(L"a.url", {L"URL=http://127.0.0.1/", L"IconFile=" + OwnIcon(L"a.ico", 0x10)});
    Url(L"b.url", {L"URL=http://127.0.0.1/", L"IconFile=" + OwnIcon(L"b.ico", 0xe0)});
    frmMain& f = Read();
    const int16_t a = IndexOf(f, L"a"), b = IndexOf(f, L"b");
    NodeOf(f, treekeys::TopKey()).SetExpanded(true);
    Select(f, a);
    f.tvwFavorites_Click();
    Click(f.lblDown);
    ASSERT_EQ(f.tvwFavorites->SelectedItem()->Key(), treekeys::FavoriteKey(b));
    Click(f.lblChange);
    ASSERT_TRUE(f.uctlIcon.Visible());
    ASSERT_NE(f.m_tFavorites[b].pBefore, nullptr);
    ASSERT_NE(f.m_tFavorites[b].pBefore, f.m_tFavorites[a].pBefore);
    EXPECT_EQ(f.uctlIcon.picBefore.GetPicture(), f.m_tFavorites[b].pBefore);
    Click(f.uctlIcon.lblCancel);
    ExpectClosed(f);
}

// Keys pressed while the picker is open move nothing beneath it: "設定" gives that favorite the icon and leaves
// every other shortcut alone, "ｷｬﾝｾﾙ" writes nothing, and no favorite keeps an icon pending.
TEST_F(ChangeIcon, KeysPressedWhileThePickerIsOpenLeaveTheChangeOnItsFavorite)
{
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set ? "set" : "cancel");
        const std::vector<std::wstring> files = {Url(L"a.url", {L"URL=http://127.0.0.1/"}),
                                                 Url(L"b.url", {L"URL=http://127.0.0.1/"}),
                                                 Url(L"c.url", {L"URL=http://127.0.0.1/"})};
        frmMain& f = Read();
        const int16_t b = IndexOf(f, L"b");
        Open(f, b);
        ASSERT_TRUE(f.uctlIcon.Visible());
        // Down would select "c", a letter "a": the tree's own keys.
        testsupport::PressKey(VK_DOWN);
        testsupport::PressKey('A');
        EXPECT_EQ(f.tvwFavorites->SelectedItem()->Key(), treekeys::FavoriteKey(b));
        f.uctlIcon.hscScroll.SetValue(0);
        Pump();
        ClickBox(f, 3);
        Click(set ? f.uctlIcon.lblSet : f.uctlIcon.lblCancel);

        for (size_t k = 0; k < files.size(); ++k) {
            SCOPED_TRACE(ToAnsi(files[k]));
            if (set && k == 1) {
                EXPECT_EQ(IniKey(files[k], L"IconFile"), Shell32());
                EXPECT_EQ(IniKey(files[k], L"IconIndex"), L"3");
            } else {
                EXPECT_TRUE(Unchanged(files[k]));
            }
        }
        for (const auto& fav : f.m_tFavorites)
            EXPECT_EQ(fav.pAfter, nullptr) << ToAnsi(fav.sFavoriteName);
        EXPECT_TRUE(f.tvwFavorites->Enabled());
        ExpectClosed(f);
    }
}

// ---- set -------------------------------------------------------------------------------------------------

// Icon 17 (page 2, box 2), chosen and set with the hot spot or with a double click on its box.
TEST_F(ChangeIcon, SetGivesTheShortcutTheLibraryAndTheIconsNumberAndKeepsTheOriginal)
{
    const std::wstring own = OwnIcon(L"own.ico", 0x40);
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick ? "double click" : "set");
        const std::wstring file = Url(L"site.url", {L"URL=http://127.0.0.1/", L"IconFile=" + own, L"IconIndex=4"});
        frmMain& f = Read();
        const int16_t i = IndexOf(f, L"site");
        Open(f, i);
        f.uctlIcon.hscScroll.SetValue(1);
        Pump();
        if (doubleClick) {
            ClickBox(f, 2, 2);
        } else {
            ClickBox(f, 2);
            Click(f.uctlIcon.lblSet);
        }
        const PicturePtr icon17 = f.uctlIcon.imlIconList.Picture(L"17_");
        const auto& fav = f.m_tFavorites[i];
        EXPECT_EQ(IniKey(file, L"IconFile"), Shell32());
        EXPECT_EQ(IniKey(file, L"IconIndex"), L"17");
        EXPECT_EQ(IniKey(file, L"OriginalIcon"), own);
        EXPECT_EQ(IniKey(file, L"OriginalIndex"), L"4");
        EXPECT_EQ(fav.iIconIndex, 17);
        EXPECT_EQ(fav.sIconFile, Shell32());
        EXPECT_EQ(fav.pBefore, icon17);
        EXPECT_EQ(fav.pAfter, nullptr);
        EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), icon17);
        EXPECT_EQ(f.picIcon.GetPicture(), icon17);
        EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr);
        EXPECT_TRUE(FilesUnder(m_tree.Path(L"SavedIEIcon")).empty());
        ExpectClosed(f);
    }
}

TEST_F(ChangeIcon, SetIconRecordsThePendingLibraryIconAndRefusesAnIndexOutsideTheArray)
{
    Url(L"site.url", {L"URL=http://127.0.0.1/", L"IconIndex=2"});
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"site");
    const PicturePtr picture = f.uctlIcon.imlIconList.Picture(L"5_");
    f.picIconAfter.SetPicture(nullptr);
    EXPECT_TRUE(f.SetIcon(i, 5, picture));
    auto& fav = f.m_tFavorites[i];
    EXPECT_EQ(fav.sAfterIconFile, Shell32());
    EXPECT_EQ(fav.iIconIndex, 5);
    EXPECT_EQ(fav.pAfter, picture);
    EXPECT_EQ(f.picIconAfter.GetPicture(), picture);

    const size_t reports = Reports(L"frmMain - SetIcon");
    const auto size = static_cast<int16_t>(f.m_tFavorites.size());
    for (const int16_t bad : {int16_t(-1), size}) {
        SCOPED_TRACE(bad);
        f.picIconAfter.SetPicture(nullptr);
        EXPECT_FALSE(f.SetIcon(bad, 9, picture));
        EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr);
    }
    EXPECT_EQ(Reports(L"frmMain - SetIcon"), reports + 2);
    for (const auto& other : f.m_tFavorites) {
        if (&other != &fav) {
            EXPECT_EQ(other.pAfter, nullptr);
        }
    }
    EXPECT_EQ(fav.iIconIndex, 5);
}

// A library that yields no icon leaves the picker's AFTER box empty and hands number 0: set then records that
// number in memory only, no pending icon, and writes nothing.
TEST_F(ChangeIcon, SetWithAnEmptyPictureRecordsOnlyTheNumberZero)
{
    const std::wstring own = OwnIcon(L"own.ico", 0x60);
    const std::wstring file = Url(L"site.url", {L"URL=http://127.0.0.1/", L"IconFile=" + own, L"IconIndex=3"});
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"site");
    auto& fav = f.m_tFavorites[i];
    const size_t reports = Reports(L"frmMain - SetIcon");

    ASSERT_EQ(fav.iIconIndex, 3);
    EXPECT_FALSE(f.SetIcon(i, 0, nullptr));
    EXPECT_EQ(fav.pAfter, nullptr);
    EXPECT_EQ(fav.sAfterIconFile, L"");
    EXPECT_EQ(fav.iIconIndex, 0);

    fav.iIconIndex = 3;
    Open(f, i);
    // The picker as such a library leaves it: number 0 chosen, the AFTER box empty.
    f.uctlIcon.hscScroll.SetValue(0);
    f.uctlIcon.picIcon_Click(0);
    f.uctlIcon.picSelect.SetPicture(nullptr);
    Click(f.uctlIcon.lblSet);
    EXPECT_EQ(fav.iIconIndex, 0);
    EXPECT_EQ(fav.sIconFile, own);
    EXPECT_TRUE(Unchanged(file));
    EXPECT_TRUE(FilesUnder(m_tree.Path(L"SavedIEIcon")).empty());
    EXPECT_EQ(Reports(L"frmMain - SetIcon"), reports);
    ExpectClosed(f);
}

// ---- other: the file dialog ------------------------------------------------------------------------------

TEST_F(ChangeIcon, OtherGivesTheShortcutACopyOfTheChosenFileAsIconZero)
{
    // A name outside the code page too: the path must come back from the dialog whole.
    const std::wstring chosen = OwnIcon(L"アイコン集\\Café星.ico", 0x90);
    const std::wstring file
        = Url(L"ニュース\\新聞.url", {L"URL=http://127.0.0.1/", L"IconFile=" + Shell32(), L"IconIndex=3"});
    frmMain& f = Read();
    NodeOf(f, L"F_\\ニュース_").SetExpanded(true);
    const int16_t i = IndexOf(f, L"新聞");
    const size_t reports = Reports(L"frmMain - ShowIconDialog");
    Open(f, i);
    const FileDialogUser::Seen user = Other(f, chosen);

    ASSERT_TRUE(user.seen);
    EXPECT_TRUE(user.closed);
    EXPECT_EQ(user.owner, f.hWnd());
    EXPECT_EQ(user.folder, L"C:\\");
    EXPECT_EQ(user.fileType, L"アイコンファイル(*.ico)");
    const std::wstring copy = Fav(L"..\\SavedIEIcon\\ニュース\\新聞.ico");
    EXPECT_EQ(testsupport::ReadBytes(Saved(L"ニュース\\新聞.ico")), testsupport::ReadBytes(chosen));
    EXPECT_EQ(IniKey(file, L"IconFile"), copy);
    EXPECT_EQ(IniKey(file, L"IconIndex"), L"0");
    EXPECT_EQ(IniKey(file, L"OriginalIcon"), Shell32());
    EXPECT_EQ(IniKey(file, L"OriginalIndex"), L"3");
    const auto& fav = f.m_tFavorites[i];
    EXPECT_EQ(fav.iIconIndex, 3);
    EXPECT_EQ(fav.sIconFile, copy);
    ASSERT_NE(fav.pBefore, nullptr);
    EXPECT_EQ(fav.pAfter, nullptr);
    EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), fav.pBefore);
    EXPECT_EQ(Reports(L"frmMain - ShowIconDialog"), reports);
    ExpectClosed(f);
}

// Other with the dialog cancelled, and cancel: nothing is recorded, and the save writes only a fetched icon.
TEST_F(ChangeIcon, NothingChosenSavesOnlyAFetchedIcon)
{
    const std::wstring address = WebIcon("/fetched.ico", 0x70);
    struct Case {
        const char* what;
        bool other;
        bool fetched;
    } const cases[] = {
        {"other cancelled, no fetched icon", true, false},
        {"other cancelled, a fetched icon", true, true},
        {"cancel, no fetched icon", false, false},
        {"cancel, a fetched icon", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring name = c.fetched ? L"fetched" : L"plain";
        const std::wstring file
            = Url(name + L".url", {L"URL=http://127.0.0.1/", c.fetched ? L"IconFile=" + address : L""});
        frmMain& f = Read();
        const int16_t i = IndexOf(f, name);
        const auto& fav = f.m_tFavorites[i];
        const PicturePtr current = fav.pBefore;
        const int16_t number = fav.iIconIndex;
        Open(f, i);
        if (c.other) {
            const FileDialogUser::Seen user = Other(f, std::nullopt);
            EXPECT_TRUE(user.seen);
            EXPECT_TRUE(user.closed);
        } else {
            Click(f.uctlIcon.lblCancel);
        }
        EXPECT_EQ(fav.pBefore, current);
        EXPECT_EQ(fav.pAfter, nullptr);
        EXPECT_EQ(fav.sAfterIconFile, L"");
        EXPECT_EQ(fav.iIconIndex, number);
        EXPECT_EQ(std::filesystem::exists(Saved(name + L".ico")), c.fetched);
        if (c.fetched) {
            EXPECT_EQ(IniKey(file, L"IconFile"), Fav(L"..\\SavedIEIcon\\" + name + L".ico"));
            EXPECT_EQ(IniKey(file, L"OriginalIcon"), address);
        } else {
            EXPECT_TRUE(Unchanged(file));
        }
        ExpectClosed(f);
    }
}

// A chosen file that is no picture is reported; an older pending icon keeps its own file, which the save writes.
TEST_F(ChangeIcon, AChosenFileThatIsNoPictureLeavesThePendingIconAsItWas)
{
    const std::wstring older = OwnIcon(L"older.ico", 0x20);
    const std::wstring broken = m_tree.WriteRaw(L"broken.ico", "this is no icon");
    const std::wstring file = Url(L"site.url", {L"URL=http://127.0.0.1/", L"IconFile=" + Shell32(), L"IconIndex=1"});
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"site");
    auto& fav = f.m_tFavorites[i];
    const PicturePtr pending = LoadPicture(older, vbLPColor);
    fav.pAfter = pending;
    fav.sAfterIconFile = older;
    const size_t reports = Reports(L"frmMain - ShowIconDialog");
    Open(f, i);
    const FileDialogUser::Seen user = Other(f, broken);

    ASSERT_TRUE(user.seen);
    EXPECT_EQ(Reports(L"frmMain - ShowIconDialog"), reports + 1);
    EXPECT_EQ(testsupport::ReadBytes(Saved(L"site.ico")), testsupport::ReadBytes(older));
    EXPECT_EQ(IniKey(file, L"IconFile"), Fav(L"..\\SavedIEIcon\\site.ico"));
    EXPECT_EQ(fav.pBefore, pending);
    ExpectClosed(f);
}

// ---- the covers ------------------------------------------------------------------------------------------

TEST_F(ChangeIcon, WhileThePickerIsOpenTheCoversTakeTheHotSpotsClicksAndTheVersionStaysUsable)
{
    Url(L"a.url", {L"URL=http://127.0.0.1/"});
    Url(L"b.url", {L"URL=http://127.0.0.1/"});
    frmMain& f = Read();
    const int16_t a = IndexOf(f, L"a");
    Open(f, a);
    ASSERT_TRUE(f.uctlIcon.Visible());
    {
        // Any question or notice from a covered hot spot would be seen here; the quit would unload the window.
        Answers answers;
        for (const Label* spot : {&f.lblQuit, &f.lblSave, &f.lblChange, &f.lblUndo, &f.lblUp, &f.lblLeft,
                                  &f.lblDown, &f.lblRight}) {
            SCOPED_TRACE(ToAnsi(spot->Name()));
            const Label* top = f.LabelAt(CentreOf(spot->ClientRect()));
            EXPECT_TRUE(top == &f.lblEndHide || top == &f.lblButtonHide) << (top ? ToAnsi(top->Name()) : "none");
            Click(*spot);
            ASSERT_TRUE(f.IsLoaded());
            EXPECT_TRUE(f.uctlIcon.Visible());
            EXPECT_EQ(f.tvwFavorites->SelectedItem()->Key(), treekeys::FavoriteKey(a));
        }
        EXPECT_TRUE(answers.shown.empty());
    }
    {
        Answers answers({Answers::OK});
        Click(f.lblVersion);
        ASSERT_EQ(answers.shown.size(), 1u);
        EXPECT_EQ(answers.shown[0].rfind(L"ゆらぺんと Ver.", 0), 0u);
    }
    EXPECT_TRUE(f.uctlIcon.Visible());
    EXPECT_TRUE(f.lblEndHide.Visible());
    EXPECT_TRUE(f.lblButtonHide.Visible());

    Click(f.uctlIcon.lblCancel);
    ExpectClosed(f);
    // The hot spots answer again.
    Click(f.lblDown);
    EXPECT_NE(f.tvwFavorites->SelectedItem()->Key(), treekeys::FavoriteKey(a));
    Answers answers({Answers::No});
    Click(f.lblSave);
    EXPECT_EQ(answers.shown, std::vector<std::wstring>{L"すべてのアイコンを保存しますか？"});
}

// A node whose number lies inside 16 bits but beyond the records fails the command after the covers were shown.
TEST_F(ChangeIcon, ACommandThatFailsAfterShowingTheCoversHidesThemAgain)
{
    Url(L"site.url", {L"URL=http://127.0.0.1/"});
    frmMain& f = Read();
    f.tvwFavorites->Nodes().Add(treekeys::TopKey(), TreeRelationship::tvwChild, L"999_", L"beyond",
                                treekeys::kFolderImage);
    NodeOf(f, L"999_").SetSelected(true);
    ExpectFailedChange(f, L"999");
    // The hot spots answer.
    Answers answers({Answers::No});
    Click(f.lblSave);
    EXPECT_EQ(answers.shown.size(), 1u);
}

// ---- closing the program meanwhile -----------------------------------------------------------------------

// A close request while the file dialog is open waits for the change to end; the chosen icon is saved first.
TEST_F(ChangeIcon, ACloseRequestDuringTheFileDialogClosesTheWindowAfterTheSave)
{
    const std::wstring chosen = OwnIcon(L"chosen.ico", 0xb0);
    const std::wstring file = Url(L"site.url", {L"URL=http://127.0.0.1/"});
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"site");
    Open(f, i);
    const FileDialogUser::Seen user = Other(f, chosen, [&](HWND) { PostMessageW(f.hWnd(), WM_CLOSE, 0, 0); });
    ASSERT_TRUE(user.seen);
    EXPECT_EQ(testsupport::ReadBytes(Saved(L"site.ico")), testsupport::ReadBytes(chosen));
    EXPECT_EQ(IniKey(file, L"IconFile"), Fav(L"..\\SavedIEIcon\\site.ico"));
    for (int n = 0; n < 50 && f.IsLoaded(); ++n) {
        Sleep(20);
        Pump();
    }
    EXPECT_FALSE(f.IsLoaded());
}

} // namespace
