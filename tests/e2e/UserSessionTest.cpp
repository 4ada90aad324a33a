// One whole session of the real program, driven as a user drives it, with the mouse and the keys only, over a
// Favorites tree shaped like the ones that years of browsers leave; afterwards every shortcut line by line, the
// save folder, the temporary folder, the ended process and the log.
#include "e2e/Desktop.h"
#include "e2e/Program.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/FavoritesRedirect.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"
#include "support/ShortcutLines.h"
#include "support/TempTree.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using desktop::Click;
using desktop::HotSpot;
using desktop::WaitFor;
using testsupport::ToCp932;

const std::wstring kTop = L"お気に入り";
const std::wstring kNews = L"ニュース";
const std::wstring kCafe = L"Caf\u00e9";
const std::wstring kAsahi = L"朝日新聞";
const std::wstring kNovosti = L"Новости дня";
const std::wstring kCreme = L"Cr\u00e8me br\u00fbl\u00e9e";
const std::wstring kLocal = L"ローカル";
const std::wstring kEmpty = L"空っぽ";
const std::wstring kPlain = L"Sans ic\u00f4ne";

// Text as UTF-7, the way browsers write the wide address into "[InternetShortcut.W]".
std::string Utf7(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF7, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF7, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring SystemFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    GetSystemDirectoryW(buffer, MAX_PATH);
    return buffer;
}

std::wstring Shell32() { return SystemFolder() + L"\\shell32.dll"; }

// The program's windows and the places of their hot spots, in twips on each window.
struct Spot {
    double left, top, width, height;
};
constexpr Spot kQuit{6660, 320, 495, 495};
constexpr Spot kSave{2800, 6400, 870, 255};
constexpr Spot kChange{3915, 6400, 870, 255};
constexpr Spot kUndo{5640, 6240, 615, 615};
constexpr Spot kVersion{6360, 6240, 615, 615};
constexpr Spot kRight{1560, 6000, 375, 495};
// The picker's, on its own window: its boxes are 615 twips square, five to a row.
constexpr Spot kPickerSet{240, 3480, 1095, 255};
constexpr Spot kPickerOther{1440, 3480, 1095, 255};
constexpr Spot PickerBox(int row, int column) { return Spot{240.0 + 600 * column, 840.0 + 600 * row, 615, 615}; }
constexpr Spot kMessageText{360, 840, 3375, 2415};
constexpr Spot kYes{600, 3600, 1215, 255};
constexpr Spot kOK{1440, 3600, 1215, 255};

POINT At(HWND window, const Spot& s) { return HotSpot(window, s.left, s.top, s.width, s.height); }

const std::wstring kVersionMessage = L"ゆらぺんと Ver.1.03\r\n\r\n=========================\r\n"
                                     L"企画・設計 : 開発チーム\r\nプログラム : 開発チーム\r\nデザイン   : 開発チーム\r\n"
                                     L"=========================\r\nご利用ありがとうございます";

// What one question or notice of the program shows: its text, and "はい" with "いいえ" or "OK" alone.
enum class Answers { OK, YesNo };

class Session : public testing::Test {
protected:
    void SetUp() override
    {
        server.Serve("/asahi.ico", asahiIcon);
        server.Serve("/novosti.ico", novostiIcon);
        MakeFavorites();
        redirect = std::make_unique<testsupport::FavoritesRedirect>(tree.Path(L"Favorites"));
        logBefore = testsupport::DebugLogTexts(LogPath()).size();
    }

    // ---- The Favorites tree.

    std::wstring Url(const std::string& path) const { return Wide(server.Url(path)); }

    void Shortcut(const std::wstring& relative, const std::string& bytes)
    {
        written[tree.WriteRaw(L"Favorites\\" + relative, bytes)] = bytes;
    }

    void MakeFavorites()
    {
        localIcon = tree.WriteRaw(L"アイコン\\" + kLocal + L".ico", localIconBytes);
        chosenIcon = tree.WriteRaw(L"アイコン\\新しい.ico", chosenIconBytes);

        // As the browser writes it: the page's base, the shell's property section, the shortcut with its item
        // list, hot key and hexadecimal time, and the address again in the ANSI and the wide section.
        Shortcut(kNews + L"\\" + kAsahi + L".url",
                 ToCp932(L"[DEFAULT]\r\nBASEURL=" + Url("/news/") + L"ニュース/\r\n"
                         L"[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"
                         L"[InternetShortcut]\r\nURL=" + Url("/news/") + L"ニュース/\r\nIDList=\r\nHotKey=0\r\n"
                         L"IconFile=" + Url("/asahi.ico") + L"\r\nIconIndex=1\r\nModified=60E3D8A5F3B1D90190\r\n"
                         L"[InternetShortcut.A]\r\nURL=" + Url("/news/") + L"ニュース/\r\n"
                         L"[InternetShortcut.W]\r\nURL=") +
                     Utf7(Url("/news/") + L"ニュース/") + "\r\n");
        // Without a line end after its last line.
        Shortcut(kNews + L"\\" + kNovosti + L".url",
                 ToCp932(L"[InternetShortcut]\r\nURL=" + Url("/") + L"новости/\r\nIconFile=" +
                         Url("/novosti.ico") + L"\r\nIconIndex=0\r\nHotKey=0\r\n[InternetShortcut.W]\r\nURL=") +
                     Utf7(Url("/") + L"новости/"));
        // A library icon, and a NUL byte after the last line.
        Shortcut(kCafe + L"\\" + kCreme + L".url",
                 ToCp932(L"[InternetShortcut]\r\nURL=" + Url("/cr%C3%A8me/") + L"\r\nIconFile=" + SystemFolder() +
                         L"\\shell32.dll\r\nIconIndex=3\r\n[InternetShortcut.W]\r\nURL=") +
                     Utf7(Url("/") + L"cr\u00e8me/") + "\r\n\0"s);
        // A local icon file.
        Shortcut(kLocal + L".url", ToCp932(L"[InternetShortcut]\r\nURL=" + Url("/local/") +
                                           L"\r\nModified=C0B3A1D2E4F5D901E8\r\nIconFile=" + localIcon +
                                           L"\r\nIconIndex=0\r\n"));
        Shortcut(kEmpty + L".url", "");
        // An address and no icon key.
        Shortcut(kPlain + L".url",
                 ToCp932(L"[DEFAULT]\r\nBASEURL=" + Url("/sans/") + L"\r\n[InternetShortcut]\r\nURL=" + Url("/sans/") +
                         L"\r\n"));
        // The shell's own file of the folder, no shortcut.
        Shortcut(L"desktop.ini", "[.ShellClassInfo]\r\nLocalizedResourceName=@shdoclc.dll,-10241\r\n");
    }

    std::wstring ShortcutPath(const std::wstring& relative) const { return tree.Path(L"Favorites\\" + relative); }
    std::wstring SaveFolder() const { return tree.Path(L"Favorites") + L"\\..\\SavedIEIcon"; }
    // Where a favorite's icon held in a file is saved, as the program writes the path into the shortcut.
    std::wstring SavedIcon(const std::wstring& folder, const std::wstring& name) const
    {
        return SaveFolder() + (folder.empty() ? L"" : L"\\" + folder) + L"\\" + name + L".ico";
    }

    // ---- The program's own files.

    static std::wstring LogPath() { return (e2e::ProgramFolder() / L"DebugLog.txt").wstring(); }
    static std::filesystem::path TempFolder() { return e2e::ProgramFolder() / L"Temp"; }

    // ---- Its windows.

    HWND Main() const { return e2e::FindMainWindow(program); }
    HWND Tree() const { return FindWindowExA(Main(), nullptr, "SysTreeView32", nullptr); }
    HWND MessageWindow() const { return e2e::FindDialog(program.Id(), false); }

    // The main window is there, enabled, and neither a question nor a progress window shows.
    bool Idle() const
    {
        HWND main = Main();
        return main && IsWindowVisible(main) && IsWindowEnabled(main) && !e2e::FindDialog(program.Id(), false) &&
               !e2e::FindDialog(program.Id(), true);
    }
    void WaitUntilIdle(const char* after)
    {
        ASSERT_TRUE(WaitFor([&] { return Idle(); })) << "the window does not take input again after " << after;
    }

    // Where a user finds a hot spot of the main window on the screen.
    POINT MainSpot(const Spot& s) const { return At(Main(), s); }

    // ---- Questions and notices.

    // "はい" is framed where only the question shows its hot spots; the notice frames "OK" alone.
    static bool ShowsAnswers(HWND message, Answers answers)
    {
        const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
        const RECT yes = desktop::OnScreen(message, kYes.left, kYes.top, kYes.width, kYes.height);
        const RECT ok = desktop::OnScreen(message, kOK.left, kOK.top, kOK.width, kOK.height);
        const int middle = (yes.top + yes.bottom) / 2;
        const bool yesShown = desktop::ScreenPixel(POINT{yes.left, middle}) == frame;
        const bool okShown = desktop::ScreenPixel(POINT{ok.left, middle}) == frame;
        return answers == Answers::YesNo ? yesShown : (okShown && !yesShown);
    }

    // The message's text on the screen is `text`, drawn as the message window draws its text on its background
    // (as the screen shows it in the window's corner).
    static bool ShowsText(HWND message, const std::wstring& text)
    {
        const RECT rc =
            desktop::OnScreen(message, kMessageText.left, kMessageText.top, kMessageText.width, kMessageText.height);
        const RECT window = desktop::ScreenRect(message);
        const COLORREF background = desktop::ScreenPixel(POINT{window.left + 3, window.top + 3});
        const auto expected = desktop::PaintedCaption(text, platform::FontSpec{L"ＭＳ ゴシック", 12.0f, true},
                                                      platform::Color::Rgb(255, 0, 0), background,
                                                      rc.right - rc.left, rc.bottom - rc.top);
        return desktop::Pixels(rc) == expected;
    }

    // Waits for the message window to show `text` with its answers, over the tree, and clicks `answer` there.
    void Answer(const std::wstring& text, Answers answers, const Spot& answer, DWORD ms = 30000)
    {
        HWND message = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (message = MessageWindow()) != nullptr; }, ms))
            << "no message shows for \"" << platform::ToAnsi(text) << "\"";
        EXPECT_TRUE(WaitFor([&] { return ShowsText(message, text) && ShowsAnswers(message, answers); }, 10000))
            << "the message does not show \"" << platform::ToAnsi(text) << "\" with its answers";
        const RECT place = desktop::ScreenRect(message);
        const RECT tree = desktop::ScreenRect(Tree());
        EXPECT_EQ(place.left, tree.left);
        EXPECT_EQ(place.top, tree.top);
        EXPECT_FALSE(IsWindowEnabled(Main())) << "the main window takes input under a question";
        Click(At(message, answer));
        // The window hides, or shows the next message at once.
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(message) || !ShowsText(message, text); }))
            << "the message stays after its answer";
    }

    // ---- The tree.

    HTREEITEM Item(const std::vector<std::wstring>& path) const
    {
        desktop::RemoteTree remote(Tree(), program.Id());
        return remote.Find(path);
    }
    std::wstring SelectedText() const
    {
        desktop::RemoteTree remote(Tree(), program.Id());
        return remote.Text(remote.Selected());
    }

    // Clicks the node's text where it shows and waits for the tree to select it.
    void ClickNode(const std::vector<std::wstring>& path)
    {
        desktop::RemoteTree remote(Tree(), program.Id());
        HTREEITEM item = remote.Find(path);
        ASSERT_NE(item, nullptr) << "no node " << platform::ToAnsi(path.back());
        const RECT rc = remote.TextRect(item);
        ASSERT_LT(rc.left, rc.right) << platform::ToAnsi(path.back()) << " is not in view";
        Click(desktop::Centre(rc));
        ASSERT_TRUE(WaitFor([&] { return remote.Selected() == item; }))
            << "a click on " << platform::ToAnsi(path.back()) << " does not select it";
    }

    // Opens a folder node with the pad's right arrow, as a user without a wheel does.
    void OpenFolder(const std::vector<std::wstring>& path)
    {
        ASSERT_NO_FATAL_FAILURE(ClickNode(path));
        desktop::RemoteTree remote(Tree(), program.Id());
        HTREEITEM item = remote.Find(path);
        Click(MainSpot(kRight));
        ASSERT_TRUE(WaitFor([&] { return remote.Expanded(item); })) << "the right arrow does not open the folder";
    }

    // ---- The icon picker and the file dialog.

    HWND Picker() const { return FindWindowExA(Main(), nullptr, "platform.UserControl", nullptr); }

    // Opens the picker for the selected favorite with the change hot spot.
    void OpenPicker()
    {
        Click(MainSpot(kChange));
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(Picker()) != FALSE; })) << "the picker does not open";
        const RECT picker = desktop::ScreenRect(Picker());
        const RECT tree = desktop::ScreenRect(Tree());
        EXPECT_EQ(picker.left, tree.left);
        EXPECT_EQ(picker.top, tree.top);
    }

    void WaitUntilPickerCloses(const char* after)
    {
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(Picker()); })) << "the picker stays open after " << after;
        ASSERT_NO_FATAL_FAILURE(WaitUntilIdle(after));
    }

    // The picker's page forward, by its scroll bar's right arrow.
    void NextPickerPage()
    {
        HWND bar = FindWindowExA(Picker(), nullptr, "ScrollBar", nullptr);
        ASSERT_NE(bar, nullptr);
        const LRESULT page = SendMessageW(bar, SBM_GETPOS, 0, 0);
        const RECT rc = desktop::ScreenRect(bar);
        const int arrow = GetSystemMetrics(SM_CXHSCROLL);
        Click(POINT{rc.right - arrow / 2, (rc.top + rc.bottom) / 2});
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(bar, SBM_GETPOS, 0, 0) == page + 1; }))
            << "the scroll bar does not turn the page";
    }

    // The program's open-file dialog once it shows.
    HWND FileDialog() const
    {
        const auto dialogs = desktop::TopWindows(program.Id(), "#32770");
        return dialogs.empty() ? nullptr : dialogs.front();
    }

    // Types the path into the dialog's file-name box and presses its open button.
    void ChooseFile(const std::wstring& path)
    {
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (dialog = FileDialog()) != nullptr; })) << "no file dialog shows";
        HWND name = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (name = desktop::VisibleDescendant(dialog, "Edit")) != nullptr; }))
            << "the dialog has no file-name box";
        Click(desktop::Centre(desktop::ScreenRect(name)));
        ASSERT_TRUE(WaitFor([&] { return desktop::FocusOf(name) == name; })) << "the file-name box takes no focus";
        desktop::Type(path);
        ASSERT_TRUE(WaitFor([&] { return desktop::TextOf(name) == path; })) << "the path is not in the box";
        HWND open = GetDlgItem(dialog, IDOK);
        ASSERT_NE(open, nullptr);
        Click(desktop::Centre(desktop::ScreenRect(open)));
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
            << "the dialog stays after its open button";
    }

    // ---- Afterwards.

    std::string Bytes(const std::wstring& relative) const { return testsupport::ReadBytes(ShortcutPath(relative)); }

    // The four icon keys of a shortcut now, in its bytes (ANSI), each absent or with its value.
    struct IconKeys {
        std::optional<std::string> file, index, original, originalIndex;
        bool operator==(const IconKeys&) const = default;
        friend void PrintTo(const IconKeys& k, std::ostream* os)
        {
            auto show = [](const std::optional<std::string>& v) {
                return v ? "\"" + testsupport::ShowBytes(*v) + "\"" : std::string("(none)");
            };
            *os << "IconFile " << show(k.file) << ", IconIndex " << show(k.index) << ", OriginalIcon "
                << show(k.original) << ", OriginalIndex " << show(k.originalIndex);
        }
    };
    IconKeys KeysOf(const std::wstring& relative) const
    {
        const std::string bytes = Bytes(relative);
        auto value = [&](const char* key) { return testsupport::SectionValue(bytes, "InternetShortcut", key); };
        return IconKeys{value("IconFile"), value("IconIndex"), value("OriginalIcon"), value("OriginalIndex")};
    }

    testsupport::HttpServer server{std::chrono::seconds(900)};
    const std::string asahiIcon = testsupport::SolidIconBytes(200, 30, 30);
    const std::string novostiIcon = testsupport::SolidIconBytes(30, 160, 30);
    const std::string localIconBytes = testsupport::SolidIconBytes(30, 30, 200);
    const std::string chosenIconBytes = testsupport::SolidIconBytes(230, 200, 20);
    testsupport::TempTree tree;
    std::wstring localIcon;
    std::wstring chosenIcon;
    std::map<std::wstring, std::string> written;
    std::unique_ptr<testsupport::FavoritesRedirect> redirect;
    size_t logBefore = 0;
    e2e::Program program{false};
};

TEST_F(Session, AUserWorksThroughEveryCommandAndOnlyTheIconKeysChange)
{
    // The program starts on the Favorites tree, with two icons fetched from the web and not yet saved: it offers
    // to save them, and "はい" saves every favorite under the progress window, then says so.
    program.Start();
    ASSERT_TRUE(program.Started()) << GetLastError();
    ASSERT_NO_FATAL_FAILURE(Answer(L"未保存のアイコンをすべて保存しますか？", Answers::YesNo, kYes, 60000));
    ASSERT_NO_FATAL_FAILURE(Answer(L"保存が完了しました", Answers::OK, kOK));
    ASSERT_NO_FATAL_FAILURE(WaitUntilIdle("the start-up"));
    HWND main = Main();
    const RECT start = desktop::ScreenRect(main);
    // The fetched icons lie in the save folder, and their shortcuts point there and keep the web addresses.
    EXPECT_EQ(KeysOf(kNews + L"\\" + kAsahi + L".url"),
              (IconKeys{ToCp932(SavedIcon(kNews, kAsahi)), "0", server.Url("/asahi.ico"), "1"}));
    EXPECT_EQ(KeysOf(kNews + L"\\" + kNovosti + L".url"),
              (IconKeys{ToCp932(SavedIcon(kNews, kNovosti)), "0", server.Url("/novosti.ico"), "0"}));
    EXPECT_EQ(testsupport::ReadBytes(SavedIcon(kNews, kAsahi)), asahiIcon);
    EXPECT_EQ(testsupport::ReadBytes(SavedIcon(kNews, kNovosti)), novostiIcon);

    // A click on a favorite inside a folder.
    ASSERT_NO_FATAL_FAILURE(OpenFolder({kTop}));
    ASSERT_NO_FATAL_FAILURE(OpenFolder({kTop, kNews}));
    ASSERT_NO_FATAL_FAILURE(ClickNode({kTop, kNews, kAsahi}));
    EXPECT_EQ(SelectedText(), kAsahi);
    ASSERT_NO_FATAL_FAILURE(OpenFolder({kTop, kCafe}));
    // Every shortcut has its node under its own name, the empty file's included; the shell's file has none.
    for (const auto& path : std::vector<std::vector<std::wstring>>{{kTop, kCafe, kCreme},
                                                                   {kTop, kNews, kNovosti},
                                                                   {kTop, kNews, kAsahi},
                                                                   {kTop, kPlain},
                                                                   {kTop, kLocal},
                                                                   {kTop, kEmpty}})
        EXPECT_NE(Item(path), nullptr) << platform::ToAnsi(path.back()) << " has no node";
    EXPECT_EQ(Item({kTop, L"desktop.ini"}), nullptr);
    EXPECT_EQ(Item({kTop, L"desktop"}), nullptr);

    // A change through the picker: the favorite with a library icon gets icon 16 of the system's library, the
    // second box of the second page, and keeps the icon it had.
    ASSERT_NO_FATAL_FAILURE(ClickNode({kTop, kCafe, kCreme}));
    ASSERT_NO_FATAL_FAILURE(OpenPicker());
    ASSERT_NO_FATAL_FAILURE(NextPickerPage());
    Click(At(Picker(), PickerBox(0, 1)));
    Click(At(Picker(), kPickerSet));
    ASSERT_NO_FATAL_FAILURE(WaitUntilPickerCloses("the picker's set"));
    EXPECT_EQ(KeysOf(kCafe + L"\\" + kCreme + L".url"), (IconKeys{ToCp932(Shell32()), "16", ToCp932(Shell32()), "3"}));

    // Again, for the favorite without icon keys: the picker opens on the page of its last use, and a double click
    // on the third place of the third row sets the icon that it shows, 15 + 13; the empty icon is kept.
    ASSERT_NO_FATAL_FAILURE(ClickNode({kTop, kPlain}));
    ASSERT_NO_FATAL_FAILURE(OpenPicker());
    // Meanwhile the close mark is covered and does nothing, while the version hot spot still answers.
    Click(MainSpot(kQuit));
    EXPECT_FALSE(program.EndsWithin(1000)) << "the covered close mark ends the program";
    Click(MainSpot(kVersion));
    ASSERT_NO_FATAL_FAILURE(Answer(kVersionMessage, Answers::OK, kOK));
    ASSERT_TRUE(IsWindowVisible(Picker())) << "the version message closes the picker";
    desktop::DoubleClick(At(Picker(), PickerBox(2, 2)));
    ASSERT_NO_FATAL_FAILURE(WaitUntilPickerCloses("a double click in the picker"));
    EXPECT_EQ(KeysOf(kPlain + L".url"), (IconKeys{ToCp932(Shell32()), "28", "", ""}));

    // A change through the file dialog: the local icon is replaced by a file typed into the dialog, which the
    // save folder takes; the old file stays the kept icon.
    ASSERT_NO_FATAL_FAILURE(ClickNode({kTop, kLocal}));
    ASSERT_NO_FATAL_FAILURE(OpenPicker());
    Click(At(Picker(), kPickerOther));
    ASSERT_NO_FATAL_FAILURE(ChooseFile(chosenIcon));
    ASSERT_NO_FATAL_FAILURE(WaitUntilPickerCloses("the file dialog"));
    EXPECT_EQ(KeysOf(kLocal + L".url"), (IconKeys{ToCp932(SavedIcon(L"", kLocal)), "0", ToCp932(localIcon), "0"}));
    EXPECT_EQ(testsupport::ReadBytes(SavedIcon(L"", kLocal)), chosenIconBytes);
    EXPECT_EQ(testsupport::ReadBytes(localIcon), localIconBytes);

    // Restore one: the question names the favorite; its web icon is fetched again and waits unsaved.
    ASSERT_NO_FATAL_FAILURE(ClickNode({kTop, kNews, kAsahi}));
    Click(MainSpot(kUndo));
    ASSERT_NO_FATAL_FAILURE(Answer(L"[" + kAsahi + L"]\r\nのアイコンを初期状態に戻しますか？", Answers::YesNo, kYes));
    ASSERT_NO_FATAL_FAILURE(WaitUntilIdle("restore one"));
    EXPECT_EQ(KeysOf(kNews + L"\\" + kAsahi + L".url"),
              (IconKeys{server.Url("/asahi.ico"), "1", server.Url("/asahi.ico"), "1"}));
    EXPECT_EQ(testsupport::ReadBytes((TempFolder() / (kAsahi + L".ico")).wstring()), asahiIcon);

    // Save all from its hot spot asks first, then saves the icon fetched again.
    Click(MainSpot(kSave));
    ASSERT_NO_FATAL_FAILURE(Answer(L"すべてのアイコンを保存しますか？", Answers::YesNo, kYes));
    ASSERT_NO_FATAL_FAILURE(Answer(L"保存が完了しました", Answers::OK, kOK));
    ASSERT_NO_FATAL_FAILURE(WaitUntilIdle("save all"));
    EXPECT_EQ(KeysOf(kNews + L"\\" + kAsahi + L".url"),
              (IconKeys{ToCp932(SavedIcon(kNews, kAsahi)), "0", server.Url("/asahi.ico"), "1"}));

    // A drag by the bare skin moves the window by as much as the mouse went, and the dialogs go with it.
    const POINT grip{start.left + 250, start.top + 28};
    desktop::Drag(grip, POINT{grip.x + 40, grip.y + 30});
    ASSERT_TRUE(WaitFor([&] {
        const RECT now = desktop::ScreenRect(main);
        return now.left == start.left + 40 && now.top == start.top + 30;
    })) << "the window does not follow the drag";

    // The version message, over the tree where the window now is.
    Click(MainSpot(kVersion));
    ASSERT_NO_FATAL_FAILURE(Answer(kVersionMessage, Answers::OK, kOK));
    ASSERT_NO_FATAL_FAILURE(WaitUntilIdle("the version message"));

    // Restore all, with Shift held while the restore hot spot is clicked: one question, then every favorite that
    // the program changed gets its kept icon back, a kept empty icon included; the others stay as they are. The
    // site of one kept icon now answers with a page instead of an icon: that favorite says so, keeps its icon,
    // and the run goes on.
    server.ServeErrorPage("/novosti.ico");
    desktop::MoveTo(MainSpot(kUndo));
    ASSERT_TRUE(desktop::HoldKey(VK_SHIFT)) << "Shift does not stay down";
    desktop::Press();
    ASSERT_TRUE(WaitFor([&] { return MessageWindow() != nullptr; })) << "no question for restore all";
    desktop::Key(VK_SHIFT, false);
    ASSERT_NO_FATAL_FAILURE(Answer(L"全てのアイコンを初期状態に戻しますか？", Answers::YesNo, kYes));
    ASSERT_NO_FATAL_FAILURE(Answer(L"アイコンを元に戻せませんでした\r\n対象のサイトがすでに存在しない可能性があります",
                                   Answers::OK, kOK));
    ASSERT_NO_FATAL_FAILURE(WaitUntilIdle("restore all"));
    EXPECT_EQ(KeysOf(kCafe + L"\\" + kCreme + L".url"), (IconKeys{ToCp932(Shell32()), "3", ToCp932(Shell32()), "3"}));
    EXPECT_EQ(KeysOf(kNews + L"\\" + kNovosti + L".url"),
              (IconKeys{ToCp932(SavedIcon(kNews, kNovosti)), "0", server.Url("/novosti.ico"), "0"}));
    EXPECT_EQ(KeysOf(kNews + L"\\" + kAsahi + L".url"),
              (IconKeys{server.Url("/asahi.ico"), "1", server.Url("/asahi.ico"), "1"}));
    EXPECT_EQ(KeysOf(kPlain + L".url"), (IconKeys{"", "", "", ""}));
    EXPECT_EQ(KeysOf(kLocal + L".url"), (IconKeys{ToCp932(localIcon), "0", ToCp932(localIcon), "0"}));
    EXPECT_EQ(Bytes(kEmpty + L".url"), "");

    // Quit: the shut-down runs under its progress window and the program ends.
    Click(MainSpot(kQuit));
    ASSERT_TRUE(program.EndsWithin(60000)) << "the program does not end after the close mark";
    EXPECT_EQ(program.ExitCode(), 0u);

    // Every shortcut and the shell's own file: nothing but the icon keys of the shortcut section changed.
    for (const auto& [path, bytes] : written)
        EXPECT_TRUE(testsupport::OnlyIconKeysDiffer(bytes, testsupport::ReadBytes(path))) << platform::ToAnsi(path);
    EXPECT_EQ(Bytes(L"desktop.ini"), written[ShortcutPath(L"desktop.ini")]);

    // The temporary folder is emptied of its files.
    std::vector<std::wstring> left;
    for (const auto& entry : std::filesystem::directory_iterator(TempFolder()))
        if (entry.is_regular_file())
            left.push_back(entry.path().filename().wstring());
    EXPECT_TRUE(left.empty()) << left.size() << " files stay in the temporary folder";

    // The save folder mirrors the Favorites folders and keeps the icons saved from files, each under its
    // favorite's name, as long as the favorite is there.
    std::map<std::wstring, std::string> saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SaveFolder()))
        saved[std::filesystem::relative(entry.path(), SaveFolder()).wstring()] =
            entry.is_directory() ? "(folder)" : testsupport::ReadBytes(entry.path().wstring());
    const std::map<std::wstring, std::string> expected = {
        {kCafe, "(folder)"},
        {kNews, "(folder)"},
        {kNews + L"\\" + kAsahi + L".ico", asahiIcon},
        {kNews + L"\\" + kNovosti + L".ico", novostiIcon},
        {kLocal + L".ico", chosenIconBytes},
    };
    for (const auto& [name, bytes] : saved)
        EXPECT_TRUE(expected.count(name) && expected.at(name) == bytes)
            << platform::ToAnsi(name) << " in the save folder";
    for (const auto& [name, bytes] : expected)
        EXPECT_TRUE(saved.count(name)) << platform::ToAnsi(name) << " is not in the save folder";

    // The log holds exactly the entries expected of this session.
    const std::vector<std::string> texts = testsupport::DebugLogTexts(LogPath());
    const std::vector<std::string> added(texts.begin() + static_cast<std::ptrdiff_t>(std::min(logBefore, texts.size())),
                                         texts.end());
    const std::vector<std::string> expectedLog = {
        platform::ToAnsi(L"CFavorites_ - RestoreIcon 関数でエラー発生（481） :ピクチャが不正です。"),
    };
    EXPECT_EQ(added, expectedLog);
}

} // namespace
