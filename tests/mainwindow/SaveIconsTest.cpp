// Saving icons through the main window: one favorite, all of them, the save-all hot spot and the start-up offer,
// over real Favorites folders, real shortcut files and icons fetched from a server on 127.0.0.1.
#include "mainwindow/OwnFavorites.h"

#include "dialogs/frmMessage.h"
#include "dialogs/frmProgress.h"
#include "favorites/CFavorites_.h"
#include "mainwindow/IconPixels.h"
#include "mainwindow/TreeKeys.h"
#include "platform/Handle.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"
#include "platform/Twips.h"
#include "support/DebugLog.h"
#include "support/HttpServer.h"
#include "support/IconFile.h"

#include <commctrl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using dialogs::frmMessage;
using dialogs::frmProgress;
using mainfixture::Answers;
using mainfixture::ClickLabel;
using mainfixture::FavoritesEnvironment;
using mainfixture::FilesUnder;
using mainfixture::IndexOf;
using mainfixture::IniKey;
using mainfixture::LoadedMain;
using mainfixture::NodeOf;
using mainfixture::OwnFavorites;
using mainfixture::Pump;
using mainfixture::Reports;

namespace {

// The name can be the same as in other test files, because the unnamed namespace keeps it to this
// one. The environment passes to gtest, which deletes it.
[[maybe_unused]] testing::Environment* const g_favorites = testing::AddGlobalTestEnvironment(new FavoritesEnvironment);

// Compared whole with what the message window showed. The save-all hot spot asks with kQuestion
// and start-up with kStartup, so a mix-up of the two fails a test.
constexpr const wchar_t* kQuestion = L"すべてのアイコンを保存しますか？";
constexpr const wchar_t* kDone = L"保存が完了しました";
constexpr const wchar_t* kNothing = L"未保存のアイコンはありません";
constexpr const wchar_t* kStartup = L"未保存のアイコンをすべて保存しますか？";
constexpr const wchar_t* kFolder = L"フォルダは保存できません";

// What the windows look like each time the main window is painted under a shown progress window (the progress
// window paints it after every step).
class SaveAllWatch {
public:
    // The object's address travels as reference data, which is how the static Proc finds the watch
    // it records for. The watch must not be copied or moved while it is hooked in.
    SaveAllWatch() { SetWindowSubclass(frmMain::Instance().hWnd(), &Proc, kId, reinterpret_cast<DWORD_PTR>(this)); }
    // Must run before the object is gone, or the next paint would write to it. Windows finds the
    // subclass by the same procedure and id that set it.
    ~SaveAllWatch() { RemoveWindowSubclass(frmMain::Instance().hWnd(), &Proc, kId); }
    SaveAllWatch(const SaveAllWatch&) = delete;
    SaveAllWatch& operator=(const SaveAllWatch&) = delete;

    // One snapshot per paint. `place` is the progress window's rectangle in screen coordinates, so
    // it can be compared with GetWindowRect of the tree.
    struct Seen {
        bool mainEnabled;
        std::wstring counter;
        std::wstring message;
        bool counterVisible;
        RECT place;
    };
    std::vector<Seen> seen;

private:
    static constexpr UINT_PTR kId = 0x5a4e;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self)
    {
        frmProgress& progress = frmProgress::Instance();
        // Paints without a visible progress window are passed over, so an empty list means that
        // none was up during a paint.
        if (msg == WM_PAINT && progress.IsLoaded() && IsWindowVisible(progress.hWnd())) {
            RECT place{};
            GetWindowRect(progress.hWnd(), &place);
            reinterpret_cast<SaveAllWatch*>(self)->seen.push_back({IsWindowEnabled(hwnd) != FALSE,
                progress.CounterText(), progress.MessageText(), progress.NumLabelVisible(), place});
        }
        // Messages are passed on, recorded or not. A WM_PAINT kept back would leave the window
        // invalid, and Windows would send it again and again.
        return DefSubclassProc(hwnd, msg, wp, lp);
    }
};

// Adds nothing to the base; the tests just get a suite name of their own over its folder, reading
// and selection helpers.
class SaveIcons : public OwnFavorites {};

// ---- one favorite ----------------------------------------------------------------------------------------

TEST_F(SaveIcons, AFetchedIconIsCopiedIntoTheSaveFoldersTwinAndTheShortcutPointsAtTheCopy)
{
    // The second argument is the green part of a solid icon: 0x90 here comes back below as the
    // bytes for 0x20, 0x90, 0x40.
    const std::wstring address = WebIcon("/news.ico", 0x90);
    const std::wstring file
        = Url(L"News\\site.url", {L"URL=http://127.0.0.1/", L"IconFile=" + address, L"IconIndex=1"});
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"site");
    // After the reading, the record names the fetched file in the temporary folder.
    // CheckSavedFavorite is true in this state and false once the record names the copy.
    ASSERT_TRUE(InTemp(f.m_tFavorites[i].sIconFile)) << ToAnsi(f.m_tFavorites[i].sIconFile);
    EXPECT_TRUE(frmMainTestAccess::CheckSavedFavorite(f));
    const PicturePtr fetched = f.m_tFavorites[i].pBefore;

    NodeOf(f, L"F_\\News_").SetExpanded(true);
    Select(f, i);
    // Emptied, so that the picture found in the holder later must have been put there by the save.
    f.picIcon.SetPicture(nullptr);
    f.cmdSaveIcon_Click();

    // The path climbs out of Favorites into its neighbour SavedIEIcon, and the ".." stays in the
    // text written to the shortcut. Saved names the same file for reading it back.
    const std::wstring copy = Fav(L"..\\SavedIEIcon\\News\\site.ico");
    EXPECT_EQ(testsupport::ReadBytes(Saved(L"News\\site.ico")), testsupport::SolidIconBytes(0x20, 0x90, 0x40));
    EXPECT_EQ(IniKey(file, L"IconFile"), copy);
    EXPECT_EQ(IniKey(file, L"IconIndex"), L"0");
    EXPECT_EQ(IniKey(file, L"OriginalIcon"), address);
    // The shortcut asked for icon 1, so the kept index 1 can be told from the new index 0 of the
    // copy.
    EXPECT_EQ(IniKey(file, L"OriginalIndex"), L"1");
    EXPECT_EQ(f.m_tFavorites[i].sIconFile, copy);
    EXPECT_FALSE(frmMainTestAccess::CheckSavedFavorite(f));
    // Saving moves a file and leaves the picture alone: the record, the list and the holder still
    // have the very object from the fetch.
    EXPECT_EQ(f.m_tFavorites[i].pBefore, fetched);
    EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), fetched);
    EXPECT_EQ(f.picIcon.GetPicture(), fetched);
    EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr);
    EXPECT_TRUE(TreeHasFocus(f));
}

// What each kind of icon writes: a library is only pointed at, an icon file is copied and becomes number 0,
// and ".dll" inside a file's name or folder makes no library.
TEST_F(SaveIcons, EachKindOfIconIsSavedItsOwnWay)
{
    const std::wstring shell32 = Main().m_oFavorites->Shell32DLL();
    // Cuts the four characters ".dll" and adds ".DLL". It is the same file with the extension in
    // capitals, which must be taken for a library just the same.
    const std::wstring capitals = shell32.substr(0, shell32.size() - 4) + L".DLL";
    const std::wstring ownIcon
        = m_tree.WriteRaw(L"x.dll icons\\own.ico", testsupport::SolidIconBytes(0x10, 0x90, 0x20));
    struct Case {
        const wchar_t* name;
        std::wstring iconFile; // in the shortcut
        // Without a value, the icon fetched at the reading is saved; with one, this file is set as
        // the icon chosen but not saved yet.
        std::optional<std::wstring> pending;
        int16_t pendingIndex;
        std::wstring writtenFile; // "IconFile" afterwards; a copy when it lies in the save folder
        const wchar_t* writtenIndex;
        std::string copiedBytes; // of the copy, "" when nothing may be copied
    } const cases[] = {
        {L"x.dll tips", WebIcon("/tips.ico", 0x60), std::nullopt, 0, Fav(L"..\\SavedIEIcon\\x.dll tips.ico"), L"0",
            testsupport::SolidIconBytes(0x20, 0x60, 0x40)},
        {L"library", L"", shell32, 35, shell32, L"35", ""},
        {L"capitals", L"", capitals, 12, capitals, L"12", ""},
        {L"file", shell32, ownIcon, 5, Fav(L"..\\SavedIEIcon\\file.ico"), L"0",
            testsupport::SolidIconBytes(0x10, 0x90, 0x20)},
    };
    std::map<std::wstring, std::wstring> files;
    for (const Case& c : cases)
        files[c.name] = Url(
            std::wstring(c.name) + L".url", {L"URL=http://127.0.0.1/", L"IconFile=" + c.iconFile, L"IconIndex=3"});
    frmMain& f = Read();
    // The pending cases share one picture object, so a pointer comparison shows that it moved from
    // pAfter to pBefore.
    const PicturePtr picture = LoadPicture(ownIcon, vbLPColor);
    for (const Case& c : cases) {
        SCOPED_TRACE(ToAnsi(c.name));
        const int16_t i = IndexOf(f, c.name);
        auto& fav = f.m_tFavorites[i];
        if (!c.pending) {
            // A fetched icon is no library, whatever its name holds: the tree shows the picture fetched.
            ASSERT_NE(fav.pBefore, nullptr);
            EXPECT_EQ(fav.pBefore->GetKind(), Picture::Kind::Icon);
            EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), fav.pBefore);
        }
        if (c.pending) {
            // Sets the three fields that make up a choice. For the library, index 35 is written as
            // it is; for the icon file, 5 is dropped, because the copy has a single icon at 0.
            fav.pAfter = picture;
            fav.sAfterIconFile = *c.pending;
            fav.iIconIndex = c.pendingIndex;
        }
        Select(f, i);
        f.cmdSaveIcon_Click();
        EXPECT_EQ(IniKey(files[c.name], L"IconFile"), c.writtenFile);
        EXPECT_EQ(IniKey(files[c.name], L"IconIndex"), c.writtenIndex);
        // The Original keys take what the shortcut said before the save, index 3 in every case,
        // and not what was pending.
        EXPECT_EQ(IniKey(files[c.name], L"OriginalIcon"), c.iconFile);
        EXPECT_EQ(IniKey(files[c.name], L"OriginalIndex"), L"3");
        EXPECT_EQ(fav.sIconFile, c.writtenFile);
        EXPECT_EQ(fav.pAfter, nullptr);
        EXPECT_EQ(fav.sAfterIconFile, L"");
        if (c.pending) {
            EXPECT_EQ(fav.pBefore, picture);
            EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), picture);
        }
        EXPECT_EQ(f.picIcon.GetPicture(), fav.pBefore);
        EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr);
        if (!c.copiedBytes.empty()) {
            EXPECT_EQ(testsupport::ReadBytes(c.writtenFile), c.copiedBytes);
        }
    }
    // Only the two icon files were copied.
    auto saved = FilesUnder(m_tree.Path(L"SavedIEIcon"));
    // Sorted because the order in which a folder lists its files is not something to rely on.
    std::sort(saved.begin(), saved.end());
    EXPECT_EQ(saved, (std::vector<std::wstring> {L"file.ico", L"x.dll tips.ico"}));
    EXPECT_FALSE(frmMainTestAccess::CheckSavedFavorite(f));
}

TEST_F(SaveIcons, NothingToSaveWritesNothingAndStillRefreshesTheHoldersAndFocusesTheTree)
{
    const std::wstring shell32 = Main().m_oFavorites->Shell32DLL();
    const std::wstring own = m_tree.WriteRaw(L"own.ico", testsupport::SolidIconBytes(0x10, 0x90, 0x20));
    const std::wstring lib = Url(L"lib.url", {L"URL=http://127.0.0.1/", L"IconFile=" + shell32, L"IconIndex=5"});
    const std::wstring file = Url(L"file.url", {L"URL=http://127.0.0.1/", L"IconFile=" + own});
    frmMain& f = Read();
    const size_t reports = Reports(L"frmMain - SaveIcon");
    for (const wchar_t* name : {L"lib", L"file"}) {
        SCOPED_TRACE(ToAnsi(name));
        const int16_t i = IndexOf(f, name);
        // A renewed picture would take another place in the list. An unchanged position therefore
        // shows that it was left alone, which the picture by itself would not.
        const int position = f.imlIcons.IndexOf(treekeys::FavoriteKey(i));
        EXPECT_FALSE(frmMainTestAccess::SaveIcon(f, i));
        EXPECT_EQ(f.imlIcons.IndexOf(treekeys::FavoriteKey(i)), position); // not renewed
        Select(f, i);
        // The three lines put the window in a wrong state: an empty holder, a leftover pending
        // picture and the focus on a button. The click must set all of it right although there is
        // nothing to save.
        f.picIcon.SetPicture(nullptr);
        f.picIconAfter.SetPicture(f.m_tFavorites[i].pBefore);
        SetFocus(f.cmdQuit.hWnd());
        f.cmdSaveIcon_Click();
        EXPECT_EQ(f.picIcon.GetPicture(), f.m_tFavorites[i].pBefore);
        EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr);
        EXPECT_TRUE(TreeHasFocus(f));
    }
    EXPECT_TRUE(Unchanged(lib));
    EXPECT_TRUE(Unchanged(file));
    EXPECT_TRUE(FilesUnder(m_tree.Path(L"SavedIEIcon")).empty());
    EXPECT_EQ(Reports(L"frmMain - SaveIcon"), reports);
}

TEST_F(SaveIcons, ARefusedSaveLeavesTheIconPendingAndTheTreesPictureAsItWas)
{
    const std::wstring shown = m_tree.WriteRaw(L"shown.ico", testsupport::SolidIconBytes(1, 2, 3));
    // The chosen file is gone by the time it is saved, and the store's copy fails; or the shortcut is read-only,
    // and takes no key.
    struct Case {
        const wchar_t* name;
        std::wstring chosen;
        bool readOnly;
    } const cases[] = {{L"gone", m_tree.Path(L"gone.ico"), false}, {L"readonly", shown, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToAnsi(c.name));
        const std::wstring file = Url(std::wstring(c.name) + L".url", {L"URL=http://127.0.0.1/"});
        // Set after the shortcut has been written, since a read-only file takes no keys, and taken
        // off at the end of the round.
        testsupport::SetReadOnly(file, c.readOnly);
        frmMain& f = Read();
        const int16_t i = IndexOf(f, c.name);
        // A reference, so the checks after the click see the record as the save left it. The
        // values to compare with are copied out beforehand.
        auto& fav = f.m_tFavorites[i];
        const PicturePtr current = fav.pBefore;
        const PicturePtr listed = f.imlIcons.Picture(treekeys::FavoriteKey(i));
        const int position = f.imlIcons.IndexOf(treekeys::FavoriteKey(i));
        const std::wstring currentFile = fav.sIconFile;
        const PicturePtr pending = LoadPicture(shown);
        fav.pAfter = pending;
        fav.sAfterIconFile = c.chosen;
        const size_t storeReports = Reports(L"CFavorites_ - SaveIcon");
        const size_t ownReports = Reports(L"frmMain - SaveIcon");

        Select(f, i);
        f.cmdSaveIcon_Click();

        // The store logs the refusal once, and the window's routine adds nothing to it.
        EXPECT_EQ(Reports(L"CFavorites_ - SaveIcon"), storeReports + 1);
        EXPECT_EQ(Reports(L"frmMain - SaveIcon"), ownReports);
        EXPECT_EQ(fav.pBefore, current);
        EXPECT_EQ(fav.sIconFile, currentFile);
        EXPECT_EQ(fav.pAfter, pending);
        EXPECT_EQ(fav.sAfterIconFile, c.chosen);
        EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), listed);
        EXPECT_EQ(f.imlIcons.IndexOf(treekeys::FavoriteKey(i)), position);
        EXPECT_EQ(f.picIcon.GetPicture(), current);
        // The pending picture stays on show, so the user's choice is still there to be saved
        // again.
        EXPECT_EQ(f.picIconAfter.GetPicture(), pending);
        EXPECT_TRUE(Unchanged(file));
        EXPECT_TRUE(FilesUnder(m_tree.Path(L"SavedIEIcon")).empty());
        testsupport::SetReadOnly(file, false);
    }
}

// The node's row as the screen holds it now.
std::vector<uint32_t> RowPixels(const TreeView& tree, const Node& node)
{
    // In screen coordinates, because the copy below is taken from the screen. The row must be
    // visible for the pixels to be its own.
    const RECT row = mainfixture::ItemRect(tree, node, false);
    const int w = row.right - row.left, h = row.bottom - row.top;
    BITMAPINFO info{};
    // The negative height puts the top row first in memory. At 32 bits a pixel the rows have no
    // padding, so the bits are exactly w * h values.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    BitmapHandle dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDc dc(CreateCompatibleDC(nullptr));
    // Destroyed in reverse order: the old bitmap goes back into the context first, then the
    // context goes, then the bitmap, which must not be deleted while selected.
    ScopedSelect select(dc.get(), dib.get());
    HDC screen = GetDC(tree.Hwnd());
    BitBlt(dc.get(), 0, 0, w, h, screen, row.left, row.top, SRCCOPY);
    ReleaseDC(tree.Hwnd(), screen);
    // GDI may hold drawing calls back in a batch. The flush makes sure that the copy has reached
    // the bitmap before its memory is read directly.
    GdiFlush();
    // Copied into a vector because the memory behind `bits` goes with the bitmap on return.
    return std::vector<uint32_t>(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + w * h);
}

TEST_F(SaveIcons, AfterASingleSaveTheTreeShowsTheNewPictureAtOnce)
{
    Url(L"site.url", {L"URL=http://127.0.0.1/"});
    frmMain& f = Read();
    const int16_t i = IndexOf(f, L"site");
    // Opened so that the favorite's row is on the screen at all.
    NodeOf(f, treekeys::TopKey()).SetExpanded(true);
    Select(f, i);
    // The save gives the focus to the tree. Having it there from the start keeps the highlight of
    // the row from differing between the two captures.
    f.tvwFavorites->SetFocus();
    Pump();
    const Node& node = NodeOf(f, treekeys::FavoriteKey(i));
    const auto before = RowPixels(*f.tvwFavorites, node);

    const std::wstring own = m_tree.WriteRaw(L"own.ico", testsupport::SolidIconBytes(0xe0, 0x10, 0x10));
    f.m_tFavorites[i].pAfter = LoadPicture(own, vbLPColor);
    f.m_tFavorites[i].sAfterIconFile = own;
    f.cmdSaveIcon_Click();
    Pump();
    const auto shown = RowPixels(*f.tvwFavorites, node);
    // Forces a full repaint, which gives the row as it ought to look. If the capture before it is
    // the same, the save had brought the screen up to date by itself.
    RedrawWindow(f.tvwFavorites->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const auto redrawn = RowPixels(*f.tvwFavorites, node);
    // Without a visible difference between old and new, the comparison below would pass for a tree
    // that was not repainted.
    EXPECT_NE(redrawn, before) << "the new picture differs from the old";
    EXPECT_EQ(shown, redrawn);
}

TEST_F(SaveIcons, AFolderOrTheTopNodeIsNotSaved)
{
    const std::wstring file = Url(L"News\\site.url", {L"URL=http://127.0.0.1/", L"IconFile=" + WebIcon("/f.ico", 9)});
    frmMain& f = Read();
    for (const std::wstring& key : {std::wstring(L"F_\\News_"), treekeys::TopKey()}) {
        SCOPED_TRACE(ToAnsi(key));
        NodeOf(f, key).SetSelected(true);
        // The focus is moved away first, so that finding it in the tree shows the refusal put it
        // there.
        SetFocus(f.cmdQuit.hWnd());
        Answers answers({Answers::OK});
        f.cmdSaveIcon_Click();
        EXPECT_EQ(answers.shown, std::vector<std::wstring> {kFolder});
        EXPECT_TRUE(TreeHasFocus(f));
    }
    EXPECT_TRUE(Unchanged(file));
    // The fetched icon inside the folder is still unsaved: choosing its folder does not save what
    // lies in it.
    EXPECT_TRUE(frmMainTestAccess::CheckSavedFavorite(f));
    EXPECT_TRUE(FilesUnder(m_tree.Path(L"SavedIEIcon")).empty());
}

// ---- all favorites ---------------------------------------------------------------------------------------

TEST_F(SaveIcons, TheSaveAllHotSpotAlwaysAsksFirst)
{
    const std::wstring address = WebIcon("/all.ico", 0x70);
    // The saving case stands last. Its copy in the save folder would otherwise be there already
    // when an earlier case checks that none was made.
    struct Case {
        const char* what;
        bool unsaved;
        Answers::Hotspot answer;
        std::vector<std::wstring> shown;
        bool saved;
    } const cases[] = {
        {"nothing unsaved, no", false, Answers::No, {kQuestion}, false},
        {"nothing unsaved, yes", false, Answers::Yes, {kQuestion, kNothing}, false},
        {"a fetched icon, no", true, Answers::No, {kQuestion}, false},
        {"a fetched icon, yes", true, Answers::Yes, {kQuestion, kDone}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so no keys from an earlier round are left in it.
        const std::wstring file
            = Url(L"site.url", {L"URL=http://127.0.0.1/", c.unsaved ? L"IconFile=" + address : L""});
        frmMain& f = Read();
        ASSERT_EQ(frmMainTestAccess::CheckSavedFavorite(f), c.unsaved);
        // The second answer is for the notice after a yes. After a no there is none, and that
        // answer stays unused.
        Answers answers({c.answer, Answers::OK});
        ClickLabel(f, f.lblSave);
        EXPECT_EQ(answers.shown, c.shown);
        // Unsaved afterwards means fetched and not saved: true for the third case, false for the
        // fourth and for the two with nothing to save.
        EXPECT_EQ(frmMainTestAccess::CheckSavedFavorite(f), c.unsaved && !c.saved);
        EXPECT_EQ(Unchanged(file), !c.saved);
        EXPECT_EQ(std::filesystem::exists(Saved(L"site.ico")), c.saved);
        EXPECT_TRUE(f.Enabled());
    }
}

TEST_F(SaveIcons, SaveAllThroughItsButtonCountsEveryNodeAndWithNothingUnsavedWritesNothing)
{
    std::vector<std::wstring> files;
    for (const wchar_t* name : {L"a.url", L"A\\b.url", L"A\\B\\c.url", L"C\\d.url"})
        files.push_back(Url(name, {L"URL=http://127.0.0.1/"}));
    frmMain& f = Read();
    const int nodes = f.tvwFavorites->Nodes().Count();
    ASSERT_EQ(nodes, 8); // the top node, three folders, four favorites
    Select(f, IndexOf(f, L"b"));
    f.picIcon.SetPicture(nullptr);
    const size_t reports = Reports(L"frmMain - cmdSaveAll_Click");
    // The place where the progress window is expected: its top left corner lies on that of the
    // tree.
    const RECT tree = [&] {
        RECT rc{};
        GetWindowRect(f.tvwFavorites->Hwnd(), &rc);
        return rc;
    }();

    SaveAllWatch watch;
    Answers answers({Answers::OK});
    // Sent to the button and not called as a method, so the way from the button to its handler is
    // tested too. The handler has finished when the call returns.
    SendMessageA(f.cmdSaveAll.hWnd(), BM_CLICK, 0, 0);
    Pump();

    EXPECT_EQ(answers.shown, std::vector<std::wstring> {kDone});
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(watch.seen.empty());
    for (const auto& s : watch.seen) {
        EXPECT_FALSE(s.mainEnabled);
        EXPECT_EQ(s.message, L"Now Saving...");
        EXPECT_FALSE(s.counterVisible);
        EXPECT_EQ(s.place.left, tree.left);
        EXPECT_EQ(s.place.top, tree.top);
    }
    // The last paint must show "8/8": the count runs over folders and the top node as well, not
    // just over the four favorites.
    EXPECT_EQ(watch.seen.back().counter, std::to_wstring(nodes) + L"/" + std::to_wstring(nodes));
    EXPECT_FALSE(frmProgress::Instance().IsLoaded());
    EXPECT_TRUE(f.Enabled());
    EXPECT_TRUE(TreeHasFocus(f));
    EXPECT_EQ(f.picIcon.GetPicture(), f.m_tFavorites[IndexOf(f, L"b")].pBefore);
    for (const auto& file : files)
        EXPECT_TRUE(Unchanged(file)) << ToAnsi(file);
    EXPECT_TRUE(FilesUnder(m_tree.Path(L"SavedIEIcon")).empty());
    EXPECT_EQ(Reports(L"frmMain - cmdSaveAll_Click"), reports);
}

// Save all tells whether it saved every favorite it tried: a shortcut deleted after the reading is not saved,
// and its icon would go at the shut-down.
TEST_F(SaveIcons, SaveAllSaysWhenSomeIconsCouldNotBeSaved)
{
    const std::wstring address = WebIcon("/some.ico", 0x44);
    struct Case {
        const char* what;
        bool deleteOne;
        const wchar_t* notice;
    } const cases[] = {
        {"every shortcut there", false, kDone},
        {"one shortcut deleted", true, L"一部のアイコンを保存できませんでした"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring kept = Url(L"kept.url", {L"URL=http://127.0.0.1/", L"IconFile=" + address});
        const std::wstring gone = Url(L"gone.url", {L"URL=http://127.0.0.1/", L"IconFile=" + address});
        frmMain& f = Read();
        if (c.deleteOne) {
            // Deleted after the reading, so the record and its fetched icon exist while the
            // shortcut to write to does not.
            ASSERT_TRUE(DeleteFileW(gone.c_str()));
        }
        Answers answers({Answers::OK});
        f.cmdSaveAll_Click();
        EXPECT_EQ(answers.shown, std::vector<std::wstring>{c.notice});
        // Holds in both rounds: the favorite that fails does not keep the other from being saved.
        EXPECT_EQ(IniKey(kept, L"IconFile"), Fav(L"..\\SavedIEIcon\\kept.ico"));
        // The save must not bring a deleted shortcut back by writing keys to its path.
        EXPECT_EQ(std::filesystem::exists(gone), !c.deleteOne);
        EXPECT_EQ(frmMainTestAccess::CheckSavedFavorite(f), c.deleteOne);
        // The copies are removed so that the next round starts without them. A name that is not
        // there does no harm, as the result is not looked at.
        for (const wchar_t* name : {L"kept.ico", L"gone.ico"})
            DeleteFileW(Saved(name).c_str());
    }
}

TEST_F(SaveIcons, SaveAllFromAWindowFarOffTheScreenStillSaves)
{
    const std::wstring file = Url(L"site.url", {L"URL=http://127.0.0.1/", L"IconFile=" + WebIcon("/far.ico", 0x30)});
    frmMain& f = Read();
    const float left = f.Left(), top = f.Top();
    // 2200 * 15 is 33000 twips, above 32767, the largest signed 16-bit number. The window's
    // position thus lies outside the range expected for the progress window below.
    f.Move(2200 * 15, 2200 * 15);
    const size_t reports = Reports(L"frmMain - cmdSaveAll_Click");
    {
        // The inner block ends the watch and the answers before the window is moved back.
        SaveAllWatch watch;
        Answers answers({Answers::OK});
        f.cmdSaveAll_Click();
        EXPECT_EQ(answers.shown, std::vector<std::wstring> {kDone});
        ASSERT_FALSE(watch.seen.empty());
        EXPECT_FALSE(watch.seen.front().mainEnabled);
        // The progress window stops at 32767 twips and does not follow the main window to 33000;
        // at 15 twips a pixel that is pixel 2184.
        EXPECT_EQ(watch.seen.front().place.left, TwipsToPixelsX(32767));
    }
    f.Move(left, top);
    Pump();
    EXPECT_EQ(Reports(L"frmMain - cmdSaveAll_Click"), reports);
    EXPECT_TRUE(std::filesystem::exists(Saved(L"site.ico")));
    EXPECT_FALSE(Unchanged(file));
    EXPECT_FALSE(frmMainTestAccess::CheckSavedFavorite(f));
}

TEST_F(SaveIcons, ASaveAllThatFailsClosesItsProgressWindowAndGivesTheWindowBack)
{
    Url(L"site.url", {L"URL=http://127.0.0.1/"});
    frmMain& f = Read();
    // A node whose number lies outside 16 bits fails the loop, under the progress window.
    f.tvwFavorites->Nodes().Add(
        treekeys::TopKey(), TreeRelationship::tvwChild, L"99999_", L"broken", treekeys::kFolderImage);
    const size_t reports = Reports(L"frmMain - cmdSaveAll_Click");
    SaveAllWatch watch;
    // No script, as no message is expected; the list checked below must stay empty.
    Answers answers;
    f.cmdSaveAll_Click();
    // Shows that the failure came with the progress window already up, so closing it was part of
    // the clean-up.
    EXPECT_FALSE(watch.seen.empty()) << "the progress window was up";
    EXPECT_EQ(Reports(L"frmMain - cmdSaveAll_Click"), reports + 1);
    EXPECT_TRUE(answers.shown.empty()) << "no notice";
    EXPECT_FALSE(frmProgress::Instance().IsLoaded());
    EXPECT_TRUE(f.Enabled());
}

// ---- start-up --------------------------------------------------------------------------------------------

// Start-up from the beginning over this test's Favorites folder, the message window answered by the script.
TEST_F(SaveIcons, StartUpOffersToSaveOnlyWhenAnIconWasFetched)
{
    const std::wstring address = WebIcon("/start.ico", 0x50);
    struct Case {
        const char* what;
        bool fetched;
        std::vector<Answers::Hotspot> script;
        std::vector<std::wstring> shown;
        bool saved;
    } const cases[] = {
        {"no fetched icon", false, {}, {}, false},
        {"a fetched icon, no", true, {Answers::No}, {kStartup}, false},
        {"a fetched icon, yes", true, {Answers::Yes, Answers::OK}, {kStartup, kDone}, true},
    };
    m_tree.MakeFolder(L"Favorites");
    // Set here and not through Read, because start-up itself has to read the folder. It must stand
    // before the window is loaded again.
    m_redirect = std::make_unique<testsupport::FavoritesRedirect>(m_tree.Path(L"Favorites"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring file
            = Url(L"site.url", {L"URL=http://127.0.0.1/", c.fetched ? L"IconFile=" + address : L""});
        frmMain& f = frmMain::Instance();
        // Unloaded so that LoadedMain goes through the whole start-up and does not find a running
        // window.
        f.Unload();
        Pump();
        const size_t clickReports = Reports(L"frmMain - tvwFavorites_Click");
        // Must exist before the load, since the question comes up while LoadedMain is still
        // running.
        Answers answers(c.script);
        (void)LoadedMain();
        EXPECT_EQ(Reports(L"frmMain - tvwFavorites_Click"), clickReports) << "nothing is selected yet";
        EXPECT_EQ(answers.shown, c.shown);
        // One entry for each message. The main window has to be disabled while a message is up,
        // and enabled again after the last.
        for (bool enabled : answers.mainEnabled)
            EXPECT_FALSE(enabled);
        EXPECT_TRUE(f.Enabled());
        EXPECT_EQ(Unchanged(file), !c.saved);
        EXPECT_EQ(std::filesystem::exists(Saved(L"site.ico")), c.saved);
        // After a no, the fetched icon remains unsaved, and the program still knows it.
        EXPECT_EQ(frmMainTestAccess::CheckSavedFavorite(f), c.fetched && !c.saved);
    }
}

// Icon -1 of a library is the library's count of icons, not an icon: the shortcut asking for it gets a plain white
// square, and every other favorite keeps its own picture, in the record and in the list, through save all.
TEST_F(SaveIcons, AShortcutAskingALibraryForIconMinusOneLeavesEveryOtherPictureThroughSaveAll)
{
    // The path is asked of a store made for this line, so the main window is not needed before the
    // shortcuts are written.
    const std::wstring shell32 = favorites::CFavorites_().Shell32DLL();
    const std::wstring counted
        = Url(L"counted.url", {L"URL=http://127.0.0.1/", L"IconFile=" + shell32, L"IconIndex=-1"});
    std::map<std::wstring, uint8_t> greens;
    for (int k = 1; k <= 6; ++k) {
        const std::wstring name = L"own" + std::to_wstring(k);
        // Gives 0x20, 0x40 and so on up to 0xC0 for k = 6. The six values differ and fit a byte,
        // so pictures that changed places are noticed.
        greens[name] = static_cast<uint8_t>(0x20 * k);
        Url(name + L".url", {L"URL=http://127.0.0.1/", L"IconFile=" + WebIcon(ToAnsi(L"/" + name + L".ico"), greens[name])});
    }
    frmMain& f = Read();
    // Picks the pixel in row 8, column 8 of a drawing 32 pixels wide, which is element 264. One
    // pixel is enough, as these icons have a single colour.
    const auto centre = [](const PicturePtr& picture) { return mainfixture::Drawn(picture)[8 * 32 + 8]; };
    // Builds the pixel value from the fixed red 0x20, the given green and the fixed blue 0x40:
    // green 0x60 gives 0x206040.
    const auto colour = [](uint8_t green) { return (0x20u << 16) | (uint32_t{green} << 8) | 0x40u; };
    EXPECT_EQ(mainfixture::Drawn(f.m_tFavorites[IndexOf(f, L"counted")].pBefore), mainfixture::OnWhite([](HDC) {}));
    for (const auto& [name, green] : greens) {
        const int16_t i = IndexOf(f, name);
        // Checked before the save as well, so a picture mixed up in the reading is not blamed on
        // save all.
        EXPECT_EQ(centre(f.m_tFavorites[i].pBefore), colour(green)) << ToAnsi(name);
    }
    const size_t renewReports = Reports(L"frmMain - RenewIcoList"), saveReports = Reports(L"CFavorites_ - SaveIcon");

    Answers answers({Answers::OK});
    SendMessageA(f.cmdSaveAll.hWnd(), BM_CLICK, 0, 0);
    Pump();

    EXPECT_EQ(answers.shown, std::vector<std::wstring>{kDone});
    for (const auto& [name, green] : greens) {
        SCOPED_TRACE(ToAnsi(name));
        const int16_t i = IndexOf(f, name);
        EXPECT_EQ(IniKey(Fav(name + L".url"), L"IconFile"), Fav(L"..\\SavedIEIcon\\" + name + L".ico"));
        EXPECT_EQ(centre(f.m_tFavorites[i].pBefore), colour(green));
        // The list must hold the very object of the record, so both agree after the renewal and
        // not just in colour.
        EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(i)), f.m_tFavorites[i].pBefore);
    }
    // This favorite points at a library and has nothing pending, so save all leaves its shortcut
    // alone, index -1 included.
    EXPECT_TRUE(Unchanged(counted));
    EXPECT_EQ(Reports(L"frmMain - RenewIcoList"), renewReports);
    EXPECT_EQ(Reports(L"CFavorites_ - SaveIcon"), saveReports);
}

} // namespace
