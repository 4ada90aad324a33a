// The favorites tree over real Favorites folders: nodes and keys, pictures, clicks, arrows and opening addresses.
#include "mainwindow/MainFixture.h"

#include "mainwindow/IconPixels.h"
#include "mainwindow/TreeKeys.h"
#include "platform/App.h"
#include "platform/Text.h"
#include "support/DebugLog.h"
#include "support/FavoritesRedirect.h"
#include "support/IconFile.h"
#include "support/TempTree.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using mainfixture::ClickLabel;
using mainfixture::Drawn;
using mainfixture::FavoritesEnvironment;
using mainfixture::IndexOf;
using mainfixture::ItemRect;
using mainfixture::LibraryIcon;
using mainfixture::LoadedMain;
using mainfixture::NodeOf;
using mainfixture::OnWhite;
using mainfixture::Pump;

namespace {

// Registered while globals are initialised, before the tests run; googletest takes ownership of
// the environment, so nothing here deletes it. The returned pointer is kept only so that the call
// has a global to initialise.
[[maybe_unused]] testing::Environment* const g_favorites =
    testing::AddGlobalTestEnvironment(new FavoritesEnvironment);

using testsupport::DebugLogBytes;

// The log is searched as bytes, so the wide text is first turned into the ANSI code page.
size_t Count(const std::string& text, const std::wstring& what) { return testsupport::Occurrences(text, ToAnsi(what)); }

// The reports of one location written since `before` was read.
size_t NewReports(const std::string& before, const std::wstring& where)
{
    // The added space ends the location, so a longer location that begins with the same characters
    // is not counted. The log is read afresh on each count, and the result is the growth since
    // `before`.
    return Count(DebugLogBytes(), where + L" ") - Count(before, where + L" ");
}

// A Favorites folder of the test's own, read by the main window as at start-up.
class FavoritesTree : public testing::Test {
protected:
    std::wstring Fav(std::wstring_view relative) const { return m_tree.Path(L"Favorites\\" + std::wstring(relative)); }
    // The default lines give an address and no icon, which is enough for tests that do not look at
    // pictures. Write the shortcuts before Read(), which takes the folder as it then stands.
    void Url(std::wstring_view relative, std::initializer_list<std::wstring_view> lines = {L"URL=http://127.0.0.1/"})
    {
        m_tree.WriteUrl(L"Favorites\\" + std::wstring(relative), lines);
    }
    frmMain& Read()
    {
        // Makes the folder exist even when a test has written no shortcut into it.
        m_tree.MakeFolder(L"Favorites");
        // The redirect must stand before the window loads, because loading already reads the
        // Favorites folder that the registry names.
        m_redirect = std::make_unique<testsupport::FavoritesRedirect>(m_tree.Path(L"Favorites"));
        frmMain& f = frmMain::Instance();
        // The window is a single instance that outlives each test, so only the first test that
        // needs it loads it. Later ones just read again.
        if (!f.IsLoaded())
            (void)LoadedMain();
        // Taken after a possible load and before the reading, so that start-up reports do not
        // count and those of this reading do.
        m_log = DebugLogBytes();
        // Clears the nodes, the pictures and the records first, so the indexes, and with them the
        // keys, start from 0 again whatever the test before left behind.
        EXPECT_TRUE(frmMainTestAccess::ReadFavoritesAgain(f));
        EXPECT_EQ(NewReports(m_log, L"frmMain - MakeTreeView"), 0u);
        return f;
    }
    // Every node in the order of the collection: key, text, parent key and picture key.
    static std::vector<std::wstring> Shape(frmMain& f)
    {
        // One line for each node, so that a single comparison covers order, text, parent and
        // picture. The top node has no parent and shows "-" in that place.
        std::vector<std::wstring> out;
        NodeCollection& nodes = f.tvwFavorites->Nodes();
        // The collection counts from 1, unlike the records in m_tFavorites, which count from 0.
        for (int i = 1; i <= nodes.Count(); ++i) {
            const Node& n = nodes.Item(i);
            out.push_back(n.Key() + L"|" + n.Text() + L"|" + (n.Parent() ? n.Parent()->Key() : L"-") + L"|" +
                          n.ImageKey());
        }
        return out;
    }
    static std::vector<std::wstring> ChildKeys(const Node* n)
    {
        // Goes from the first child along its siblings, so it gives the direct children in the
        // order the tree shows them. A node without children gives an empty list.
        std::vector<std::wstring> keys;
        for (const Node* c = n->Child(); c; c = c->Next())
            keys.push_back(c->Key());
        return keys;
    }

    // Declared before the redirect and therefore destroyed after it: the redirect ends while the
    // folder it names still exists.
    testsupport::TempTree m_tree;
    std::unique_ptr<testsupport::FavoritesRedirect> m_redirect;
    // The log as it stood before the reading, the starting point for every NewReports() in these
    // tests.
    std::string m_log;
};

// ---- the build -------------------------------------------------------------------------------------------

TEST_F(FavoritesTree, NestedFoldersGiveFoldersFirstThenFavoritesInReadingOrder)
{
    // Reading order takes the folders inside a folder before its own shortcuts, at each level: x1
    // = 0, y1 = 1, a1 = 2, i1 = 3, the blank name = 4, " pad " = 5, top = 6.
    Url(L"A\\X\\x1.url");
    Url(L"A\\Y\\y1.url");
    Url(L"A\\a1.url");
    // Neither "Empty" nor the folder inside it holds a shortcut, so neither may appear as a node.
    // "OnlyFolders" has none directly but one further down, and does appear.
    m_tree.WriteText(L"Favorites\\Empty\\note.txt", L"no shortcut here");
    m_tree.MakeFolder(L"Favorites\\Empty\\Deeper");
    Url(L"OnlyFolders\\Inner\\i1.url");
    // A name of spaces alone gets a record but no node, which is why the expected keys jump from
    // "3_" to "5_". Spaces around other text, as in the next name, are kept.
    Url(L"   .url");
    Url(L" pad .url");
    Url(L"top.url");
    frmMain& f = Read();

    ASSERT_EQ(f.m_tFavorites.at(4).sFavoriteName, L"   ");
    // All folder nodes stand before the first favorite in the collection. A folder's key is its
    // path between "F_" and "_"; a favorite's is its record index and "_", which serves as its
    // picture key too.
    const std::vector<std::wstring> expected = {
        L"F_Favorites_|お気に入り|-|FOLD",
        L"F_\\A_|A|F_Favorites_|FOLD",
        L"F_\\A\\X_|X|F_\\A_|FOLD",
        L"F_\\A\\Y_|Y|F_\\A_|FOLD",
        L"F_\\OnlyFolders_|OnlyFolders|F_Favorites_|FOLD",
        L"F_\\OnlyFolders\\Inner_|Inner|F_\\OnlyFolders_|FOLD",
        L"0_|x1|F_\\A\\X_|0_",
        L"1_|y1|F_\\A\\Y_|1_",
        L"2_|a1|F_\\A_|2_",
        L"3_|i1|F_\\OnlyFolders\\Inner_|3_",
        L"5_| pad |F_Favorites_|5_",
        L"6_|top|F_Favorites_|6_",
    };
    EXPECT_EQ(Shape(f), expected);

    // The collection's order says nothing about the order among siblings, so the links between the
    // nodes are checked as well.
    const Node* top = f.tvwFavorites->Nodes().Item(1).Root();
    EXPECT_EQ(ChildKeys(top), (std::vector<std::wstring>{L"F_\\A_", L"F_\\OnlyFolders_", L"5_", L"6_"}));
    EXPECT_EQ(ChildKeys(top->Child()), (std::vector<std::wstring>{L"F_\\A\\X_", L"F_\\A\\Y_", L"2_"}));
    // The build selects and expands nothing, and leaves the folder picture in the holder.
    EXPECT_EQ(f.tvwFavorites->SelectedItem(), nullptr);
    EXPECT_FALSE(top->Expanded());
    EXPECT_EQ(f.picIcon.GetPicture(), f.imlIcons.Picture(L"FOLD"));
    EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr);
}

// Names the ANSI code page lacks reach the control as they are.
TEST_F(FavoritesTree, NamesOutsideTheCodePageShowAsTheyAre)
{
    // Each name is used for both a folder and a shortcut, since the two kinds of node take their
    // text from different places in the reading.
    const std::wstring cafe = L"Caf\u00e9";
    const std::wstring hangul = L"\ud55c\uad6d\uc5b4";
    const std::wstring creme = L"Cr\u00e8me br\u00fbl\u00e9e";
    Url(cafe + L"\\" + hangul + L".url");
    Url(hangul + L"\\" + cafe + L".url");
    Url(creme + L".url");
    frmMain& f = Read();

    std::vector<std::wstring> shown;
    NodeCollection& nodes = f.tvwFavorites->Nodes();
    for (int i = 1; i <= nodes.Count(); ++i) {
        // The text is asked of the control itself through the wide message. Node::Text() would not
        // show whether characters were lost on the way to the control.
        wchar_t text[64] = {};
        TVITEMW item{};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = nodes.Item(i).Item();
        item.pszText = text;
        item.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(f.tvwFavorites->Hwnd(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        shown.push_back(nodes.Item(i).Key() + L"|" + text);
    }
    const std::vector<std::wstring> expected = {
        L"F_Favorites_|お気に入り", L"F_\\" + cafe + L"_|" + cafe, L"F_\\" + hangul + L"_|" + hangul,
        L"0_|" + hangul,          L"1_|" + cafe,                    L"2_|" + creme,
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(f.m_tFavorites.at(2).sFileName, creme + L".url");
    // Searched without a location, so a report with this phrase from any procedure during the
    // reading fails the test.
    EXPECT_EQ(Count(DebugLogBytes(), L"関数でエラー発生"), Count(m_log, L"関数でエラー発生"));
}

TEST_F(FavoritesTree, TheCollapsedTopNodeShowsAnExpandButton)
{
    // The top node needs a child, or the control would have no reason to draw a button beside it.
    Url(L"A\\a1.url");
    frmMain& f = Read();
    HWND tree = f.tvwFavorites->Hwnd();
    const Node& top = f.tvwFavorites->Nodes().Item(1);
    ASSERT_FALSE(top.Expanded());
    RECT label{};
    const HTREEITEM item = top.Item();
    std::memcpy(&label, &item, sizeof(item)); // the message takes the item in the rectangle's place
    // TRUE asks for the rectangle of the text alone, so label.left is where the text begins and
    // the button must lie to the left of it. The message fails for an item that is not visible.
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));

    // Somewhere left of the top node's picture and text, on its row, lies the "+" that a click expands.
    bool button = false;
    // Tries each pixel of the row instead of reckoning the button's place from indent and picture
    // widths, which depend on the system's settings.
    for (int x = 0; x < label.left && !button; ++x) {
        TVHITTESTINFO hit{};
        hit.pt = {x, (label.top + label.bottom) / 2};
        SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // Both conditions count: the point must belong to the top node's row, and it must be the
        // button rather than the indent or the picture.
        button = hit.hItem == top.Item() && (hit.flags & TVHT_ONITEMBUTTON);
    }
    EXPECT_TRUE(button);
}

TEST_F(FavoritesTree, FoldersWhoseNamesJoinAlikeOrReadFavoritesKeepNodesOfTheirOwn)
{
    // Joined without a separator, the folder B inside A and the folder AB would both give "AB".
    // The backslash keeps them apart as "F_\A\B_" and "F_\AB_". In the same way "F_\Favorites_"
    // differs from the top node's "F_Favorites_".
    Url(L"A\\B\\b.url");
    Url(L"AB\\ab.url");
    Url(L"Favorites\\f.url");
    Url(L"t.url");
    frmMain& f = Read();

    EXPECT_EQ(Shape(f), (std::vector<std::wstring>{
                            L"F_Favorites_|お気に入り|-|FOLD",
                            L"F_\\A_|A|F_Favorites_|FOLD",
                            L"F_\\A\\B_|B|F_\\A_|FOLD",
                            L"F_\\AB_|AB|F_Favorites_|FOLD",
                            L"F_\\Favorites_|Favorites|F_Favorites_|FOLD",
                            L"0_|b|F_\\A\\B_|0_",
                            L"1_|ab|F_\\AB_|1_",
                            L"2_|f|F_\\Favorites_|2_",
                            L"3_|t|F_Favorites_|3_",
                        }));
    EXPECT_EQ(f.picIcon.GetPicture(), f.imlIcons.Picture(L"FOLD"));
}

// ---- the pictures ----------------------------------------------------------------------------------------

// The icon file of the test's own, in one green.
std::string IconFileBytes() { return testsupport::SolidIconBytes(0x10, 0x90, 0x20); }

// One favorite for each way of coming by a picture: a library icon, a number the library lacks, a
// library named in capitals, an icon file, and no icon at all.
class FavoritesPictures : public FavoritesTree {
protected:
    void SetUp() override
    {
        // The library's path comes from the window's own store, so the window must be loaded
        // before the shortcuts can be written. Read() then finds it loaded and only reads again,
        // now over this folder.
        m_shell32 = frmMain::Instance().IsLoaded() ? frmMain::Instance().m_oFavorites->Shell32DLL()
                                                   : LoadedMain().m_oFavorites->Shell32DLL();
        // Exchanges the last four characters, so the path must end in a three-letter extension
        // with its dot. Windows ignores case in file names, so both spellings name the same file.
        m_capitals = m_shell32.substr(0, m_shell32.size() - 4) + L".DLL";
        const std::wstring ownIcon = m_tree.WriteRaw(L"own.ico", IconFileBytes());
        Url(L"lib.url", {L"URL=http://127.0.0.1/", L"IconFile=" + m_shell32, L"IconIndex=5"});
        Url(L"missing.url", {L"URL=http://127.0.0.1/", L"IconFile=" + m_shell32, L"IconIndex=9999"});
        m_nopic = m_tree.Path(L"Favorites\\nopic.url");
        Url(L"nopic.url", {L"URL=http://127.0.0.1/", L"IconFile=" + m_capitals, L"IconIndex=2"});
        // Kept from before the reading, to show afterwards that the corrected icon was not written
        // back to the shortcut.
        m_nopicBytes = testsupport::ReadBytes(m_nopic);
        Url(L"own.url", {L"URL=http://127.0.0.1/", L"IconFile=" + ownIcon});
        Url(L"plain.url");
    }
    std::wstring m_shell32, m_capitals, m_nopic;
    std::string m_nopicBytes;
};

TEST_F(FavoritesPictures, EachFavoriteGetsItsOwnPictureAndTheFolderPictureComesFirst)
{
    frmMain& f = Read();
    ImageList& list = f.imlIcons;
    EXPECT_EQ(list.IndexOf(L"FOLD"), 0);
    const auto folder = LibraryIcon(m_shell32, 3);
    // LibraryIcon() leaves the square white when it gets no icon. Without this check, two blank
    // squares could pass for a matching folder picture.
    ASSERT_NE(folder, OnWhite([](HDC) {})) << "the system library has no icon 3";
    EXPECT_EQ(Drawn(list.Picture(L"FOLD")), folder);

    const int16_t lib = IndexOf(f, L"lib"), missing = IndexOf(f, L"missing"), nopic = IndexOf(f, L"nopic"),
                  own = IndexOf(f, L"own"), plain = IndexOf(f, L"plain");
    // "FOLD" holds place 0, which moves each favorite one place on: record 0 is at 1, record 4 at
    // 5.
    for (int16_t i : {lib, missing, nopic, own, plain})
        EXPECT_EQ(list.IndexOf(treekeys::FavoriteKey(i)), i + 1) << i; // "FOLD", then by index
    const auto& favs = f.m_tFavorites;

    // An icon library's icon is drawn from its number, in the list and as the current picture.
    EXPECT_EQ(Drawn(favs[lib].pBefore), LibraryIcon(m_shell32, 5));
    EXPECT_EQ(Drawn(list.Picture(L"0_")), LibraryIcon(m_shell32, 5));
    // Shows that the comparisons above can tell the pictures apart, and that the favorite did not
    // just get the folder's.
    EXPECT_NE(LibraryIcon(m_shell32, 5), folder);
    // A shortcut without an icon comes as url.dll's and is drawn from it.
    EXPECT_EQ(Drawn(favs[plain].pBefore), LibraryIcon(favs[plain].sIconFile, 0));
    EXPECT_TRUE(Contains(favs[plain].sIconFile, L"url.dll"));

    // A number the library lacks gives a plain white square and keeps the record as read.
    EXPECT_EQ(Drawn(favs[missing].pBefore), OnWhite([](HDC) {}));
    EXPECT_EQ(favs[missing].sIconFile, m_shell32);
    EXPECT_EQ(favs[missing].iIconIndex, 9999);
    // A missing icon number is an ordinary case for the reading, so it leaves no report.
    EXPECT_EQ(NewReports(m_log, L"frmMain - PrepareSystemIcon"), 0u);
    EXPECT_EQ(NewReports(m_log, L"frmMain - PrepareIcoList"), 0u);

    // A library named in capitals is no library: without a picture the favorite gets icon 0, in memory only.
    EXPECT_EQ(Drawn(favs[nopic].pBefore), LibraryIcon(m_shell32, 0));
    // The record now holds the library in its usual spelling with number 0, in place of the
    // capitals and the number 2 that the shortcut names.
    EXPECT_EQ(favs[nopic].sIconFile, m_shell32);
    EXPECT_EQ(favs[nopic].iIconIndex, 0);
    EXPECT_EQ(testsupport::ReadBytes(m_nopic), m_nopicBytes);

    // A loaded icon file goes into the list as it is.
    ASSERT_NE(favs[own].pBefore, nullptr);
    // Compares the pointers, not the pixels: the list must hold the very picture of the record and
    // not a drawn copy.
    EXPECT_EQ(list.Picture(treekeys::FavoriteKey(own)), favs[own].pBefore);
    EXPECT_EQ(favs[own].pBefore->GetKind(), Picture::Kind::Icon);

    // Between uses the scratch box is blank white.
    EXPECT_EQ(Drawn(f.picTemp.Image()), OnWhite([](HDC) {}));
}

TEST_F(FavoritesPictures, ARenewMovesThePictureToTheEndAndAMissingPictureLeavesTheKeyOut)
{
    frmMain& f = Read();
    const int16_t lib = IndexOf(f, L"lib"), own = IndexOf(f, L"own");
    const int count = f.imlIcons.Count();
    // Borrows another favorite's picture, so that the list can show whether it took the new one or
    // kept the old.
    const PicturePtr renewed = f.m_tFavorites[own].pBefore;
    f.m_tFavorites[lib].pBefore = renewed;
    frmMainTestAccess::RenewIcoList(f, lib);
    EXPECT_EQ(f.imlIcons.Count(), count);
    // The old entry is taken out and the new one added at the end. With "FOLD" and five favorites
    // the count stays 6, and lib goes from place 1 to place 5.
    EXPECT_EQ(f.imlIcons.IndexOf(treekeys::FavoriteKey(lib)), count - 1);
    EXPECT_EQ(f.imlIcons.Picture(treekeys::FavoriteKey(lib)), renewed);
    EXPECT_EQ(NewReports(m_log, L"frmMain - RenewIcoList"), 0u);

    // With nothing to add, the old entry is still removed: the key is gone, the count drops by one
    // and one report is written.
    f.m_tFavorites[lib].pBefore = nullptr;
    frmMainTestAccess::RenewIcoList(f, lib);
    EXPECT_EQ(f.imlIcons.IndexOf(treekeys::FavoriteKey(lib)), -1);
    EXPECT_EQ(f.imlIcons.Count(), count - 1);
    const std::string log = DebugLogBytes();
    EXPECT_EQ(NewReports(m_log, L"frmMain - RenewIcoList"), 1u);
    // The text before the number and the bracket after it pin down the whole index, so that 1
    // cannot be found inside 10 or 21.
    const std::wstring info = L"付加情報: " + std::to_wstring(lib) + L" ]";
    EXPECT_EQ(Count(log, info) - Count(m_log, info), 1u)
        << "the report names the index";
}

// ---- clicks and arrows -----------------------------------------------------------------------------------

// A click as the mouse gives it: the release waits in the queue while the press is handled.
void ClickNode(frmMain& f, const std::wstring& key, bool twice = false)
{
    // Looks the node up here rather than through NodeOf(), which falls back to the first node on a
    // miss and would let the click land there.
    const Node* node = nullptr;
    for (int i = 1; i <= f.tvwFavorites->Nodes().Count(); ++i)
        if (f.tvwFavorites->Nodes().Item(i).Key() == key)
            node = &f.tvwFavorites->Nodes().Item(i);
    // Leaves only this helper, not the test that called it; the failure is recorded all the same.
    ASSERT_NE(node, nullptr) << ToAnsi(key);
    const POINT p = mainfixture::Centre(ItemRect(*f.tvwFavorites, *node));
    const LPARAM at = MAKELPARAM(p.x, p.y);
    // Posted before the press is sent: while handling a press, the tree control waits for the
    // release or a drag, so a release that came only after SendMessageA had returned would be too
    // late.
    PostMessageA(f.tvwFavorites->Hwnd(), WM_LBUTTONUP, 0, at);
    SendMessageA(f.tvwFavorites->Hwnd(), twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
    // Handles whatever the click has left in the queue, so that its effects are complete when the
    // caller looks at them.
    Pump();
}

// top -> A -> (X -> x1, Y -> y1 y2), C -> c1
class FavoritesArrows : public FavoritesTree {
protected:
    void SetUp() override
    {
        // Reading order numbers them x1 = 0, y1 = 1, y2 = 2 and c1 = 3, so their nodes are "0_" to
        // "3_" in the tests below.
        Url(L"A\\X\\x1.url");
        Url(L"A\\Y\\y1.url");
        Url(L"A\\Y\\y2.url");
        Url(L"C\\c1.url");
    }
    // Only the listed folders expanded, then the start selected (it is visible in every case).
    static void Arrange(frmMain& f, std::initializer_list<const wchar_t*> expanded, const wchar_t* selected)
    {
        NodeCollection& nodes = f.tvwFavorites->Nodes();
        // Goes backwards because folders stand before what they contain: inner folders close
        // before outer ones, and nothing stays expanded from the case before.
        for (int i = nodes.Count(); i >= 1; --i)
            nodes.Item(i).SetExpanded(false);
        for (const wchar_t* key : expanded)
            NodeOf(f, key).SetExpanded(true);
        // Selected last, since collapsing a folder moves the selection to it when the selected
        // node lies inside.
        NodeOf(f, selected).SetSelected(true);
    }
};

// The top node's key has no backslash, while the key of each real folder has one before every
// folder name in its path.
constexpr const wchar_t* kTop = L"F_Favorites_";
constexpr const wchar_t* kA = L"F_\\A_";
constexpr const wchar_t* kX = L"F_\\A\\X_";
constexpr const wchar_t* kY = L"F_\\A\\Y_";
constexpr const wchar_t* kC = L"F_\\C_";

// Every case starts from its own arrangement over a single reading. For example, Down on "2_", the
// last favorite in Y, finds no sibling there, none after Y either, and ends on C, the sibling of
// A.
TEST_F(FavoritesArrows, ArrowsMoveTheSelectionAsTheTreeKeysDo)
{
    enum Arrow { Left, Right, Down, Up };
    struct Case {
        const char* name;
        // Listed from the outside in. The lists live as long as `cases` because they are
        // initialised in place; a copied Case would not keep them alive.
        std::initializer_list<const wchar_t*> expanded;
        const wchar_t* start;
        Arrow arrow;
        const wchar_t* selected;
        // Belongs to the start node, not to the one selected afterwards: Right on a collapsed C
        // leaves C selected and gives true. A favorite has no children, so it is false there.
        bool startExpanded; // afterwards
    } const cases[] = {
        {"down on the collapsed top node stays", {}, kTop, Down, kTop, false},
        {"down on the expanded top node", {kTop}, kTop, Down, kA, true},
        {"down on a collapsed folder goes to its sibling", {kTop}, kA, Down, kC, false},
        {"down on an expanded folder goes to its first child", {kTop, kA}, kA, Down, kX, true},
        {"down from the last child climbs to the next sibling of its folder", {kTop, kA, kX}, L"0_", Down, kY, false},
        {"down from the last of the last folder climbs two levels", {kTop, kA, kY}, L"2_", Down, kC, false},
        {"down on the last folder, collapsed, stays", {kTop}, kC, Down, kC, false},
        {"down on the last favorite of the last folder stays", {kTop, kC}, L"3_", Down, L"3_", false},
        {"up after an expanded folder goes to its last visible node", {kTop, kA, kY}, kC, Up, L"2_", false},
        {"up after a folder with a collapsed last folder", {kTop, kA}, kC, Up, kY, false},
        {"up after a collapsed folder", {kTop}, kC, Up, kA, false},
        {"up on a first child goes to its folder", {kTop, kA, kX}, L"0_", Up, kX, false},
        {"up on the top node stays", {kTop}, kTop, Up, kTop, true},
        {"left on a favorite goes to its folder", {kTop, kA, kY}, L"2_", Left, kY, false},
        {"left on an expanded folder collapses it", {kTop, kA}, kA, Left, kA, false},
        {"left on the expanded top node collapses it", {kTop}, kTop, Left, kTop, false},
        {"left on the collapsed top node stays", {}, kTop, Left, kTop, false},
        {"right on a favorite stays", {kTop, kC}, L"3_", Right, L"3_", false},
        {"right on a collapsed folder expands it", {kTop}, kC, Right, kC, true},
        {"right on an expanded folder goes to its first child", {kTop, kC}, kC, Right, L"3_", true},
        {"right on the collapsed top node expands it", {}, kTop, Right, kTop, true},
    };
    frmMain& f = Read();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Arrange(f, c.expanded, c.start);
        switch (c.arrow) {
        case Left: f.lblLeft_Click(); break;
        case Right: f.lblRight_Click(); break;
        case Down: f.lblDown_Click(); break;
        case Up: f.lblUp_Click(); break;
        }
        // Stops the test here, since the next line reads the key through this pointer.
        ASSERT_NE(f.tvwFavorites->SelectedItem(), nullptr);
        EXPECT_EQ(ToAnsi(f.tvwFavorites->SelectedItem()->Key()), ToAnsi(c.selected));
        EXPECT_EQ(NodeOf(f, c.start).Expanded(), c.startExpanded);
    }
    // Counted once over all cases, those where the arrow has nowhere to go included: staying put
    // is no error and writes no report.
    for (const wchar_t* where : {L"frmMain - lblLeft_Click", L"frmMain - lblRight_Click", L"frmMain - lblDown_Click",
                                 L"frmMain - lblUp_Click"})
        EXPECT_EQ(NewReports(m_log, where), 0u) << ToAnsi(where);
}

TEST_F(FavoritesArrows, TheHotSpotsRunTheArrowsAndLeaveTheHoldersAsTheLastClickFilledThem)
{
    frmMain& f = Read();
    // Another favorite's picture stands in as the new picture of record 2. It differs from both
    // null and that record's own picture, so the two holders can be told apart.
    const PicturePtr pending = f.m_tFavorites[1].pBefore;
    f.m_tFavorites[2].pAfter = pending;
    Arrange(f, {kTop, kA, kY}, kC);
    // The one click on a node in this test. It fills both holders from record 2, and the arrows
    // that follow must leave them so.
    ClickNode(f, L"2_");
    EXPECT_EQ(f.tvwFavorites->SelectedItem()->Key(), L"2_");
    EXPECT_EQ(f.picIcon.GetPicture(), f.m_tFavorites[2].pBefore);
    EXPECT_EQ(f.picIconAfter.GetPicture(), pending);

    // The path from here: up from "2_" to "1_", left to Y, left again to collapse it, right to
    // expand it, down to its first child "1_". The selection ends on record 1 while the holders
    // still show record 2.
    ClickLabel(f, f.lblUp);
    EXPECT_EQ(f.tvwFavorites->SelectedItem()->Key(), L"1_");
    ClickLabel(f, f.lblLeft);
    EXPECT_EQ(f.tvwFavorites->SelectedItem()->Key(), kY);
    ClickLabel(f, f.lblLeft);
    EXPECT_FALSE(NodeOf(f, kY).Expanded());
    ClickLabel(f, f.lblRight);
    EXPECT_TRUE(NodeOf(f, kY).Expanded());
    ClickLabel(f, f.lblDown);
    EXPECT_EQ(f.tvwFavorites->SelectedItem()->Key(), L"1_");
    EXPECT_EQ(f.picIcon.GetPicture(), f.m_tFavorites[2].pBefore);
    EXPECT_EQ(f.picIconAfter.GetPicture(), pending);
    // Takes the borrowed picture out again, because the window and its records outlive this test.
    f.m_tFavorites[2].pAfter = nullptr;
}

TEST_F(FavoritesArrows, AClickOnAFolderShowsTheFolderPictureAndOnAFavoriteItsOwn)
{
    frmMain& f = Read();
    Arrange(f, {kTop, kA, kX}, kTop);
    ClickNode(f, L"0_");
    EXPECT_EQ(f.picIcon.GetPicture(), f.m_tFavorites[0].pBefore);
    EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr);
    // The holder is empty at this point, so it is filled first; otherwise the check for null below
    // would pass even if a click on a folder left it alone.
    f.picIconAfter.SetPicture(f.m_tFavorites[0].pBefore);
    for (const wchar_t* folder : {kX, kTop}) {
        // Emptied before each click, so that the folder picture can only have come from that
        // click.
        f.picIcon.SetPicture(nullptr);
        ClickNode(f, folder);
        EXPECT_EQ(f.picIcon.GetPicture(), f.imlIcons.Picture(L"FOLD")) << ToAnsi(folder);
        EXPECT_EQ(f.picIconAfter.GetPicture(), nullptr) << ToAnsi(folder);
    }
    EXPECT_EQ(NewReports(m_log, L"frmMain - tvwFavorites_Click"), 0u);
}

TEST_F(FavoritesArrows, WithNoNodeSelectedEveryHandlerWritesOneReportAndChangesNothing)
{
    frmMain& f = Read();
    // Expanded so that a handler acting on the top node in spite of the missing selection would
    // show, by collapsing it.
    NodeOf(f, kTop).SetExpanded(true);
    // Item 0 clears the control's selection. It goes straight to the control, which needs no Node
    // for it.
    SendMessageA(f.tvwFavorites->Hwnd(), TVM_SELECTITEM, TVGN_CARET, 0);
    ASSERT_EQ(f.tvwFavorites->SelectedItem(), nullptr);
    // The picture that the reading left in the holder, compared by pointer after all six handlers
    // have run.
    const PicturePtr held = f.picIcon.GetPicture();
    f.tvwFavorites_Click();
    f.tvwFavorites_DblClick();
    f.lblLeft_Click();
    f.lblRight_Click();
    f.lblDown_Click();
    f.lblUp_Click();
    for (const wchar_t* where : {L"frmMain - tvwFavorites_Click", L"frmMain - tvwFavorites_DblClick",
                                 L"frmMain - lblLeft_Click", L"frmMain - lblRight_Click", L"frmMain - lblDown_Click",
                                 L"frmMain - lblUp_Click"})
        EXPECT_EQ(NewReports(m_log, where), 1u) << ToAnsi(where);
    EXPECT_EQ(f.tvwFavorites->SelectedItem(), nullptr);
    EXPECT_TRUE(NodeOf(f, kTop).Expanded());
    EXPECT_EQ(f.picIcon.GetPicture(), held);
}

// ---- opening -----------------------------------------------------------------------------------------------

// Points the "open" command of http addresses under one registry root at the recorder, and puts it back.
class HttpOpenCommand {
public:
    HttpOpenCommand(HKEY root, const std::string& command) : m_root(root)
    {
        // From the outermost key to the innermost, because the first missing one is the top of
        // everything that the constructor will create.
        static const char* const kLevels[] = {"http", "http\\shell", "http\\shell\\open", "http\\shell\\open\\command"};
        for (const char* level : kLevels) {
            HKEY probe = nullptr;
            if (RegOpenKeyExA(root, Path(level).c_str(), 0, KEY_READ, &probe) == ERROR_SUCCESS) {
                RegCloseKey(probe);
                continue;
            }
            // If "http" exists and "http\shell" does not, this becomes the path of "http\shell".
            // Deleting that tree later removes the keys made here and leaves "http" as it was.
            m_created = Path(level);
            break;
        }
        // An old command can exist only if every level did; otherwise there is nothing to save.
        if (m_created.empty())
            m_saved = Read(root, Path(kCommand));
        HKEY key = nullptr;
        // Creates the missing levels in between as well.
        EXPECT_EQ(RegCreateKeyExA(root, Path(kCommand).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // A null name means the key's default value, where the shell looks for the command. The
        // size includes the closing zero, as REG_SZ requires.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
        RegCloseKey(key);
    }
    ~HttpOpenCommand()
    {
        // The command goes together with the keys that were created for it, so no value has to be
        // put back.
        if (!m_created.empty()) {
            RegDeleteTreeA(m_root, m_created.c_str());
            return;
        }
        HKEY key = nullptr;
        if (RegOpenKeyExA(m_root, Path(kCommand).c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return;
        // A key that was there without a command gets its default value deleted, not set to an
        // empty text.
        if (m_saved)
            RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_saved->c_str()),
                           static_cast<DWORD>(m_saved->size() + 1));
        else
            RegDeleteValueA(key, nullptr);
        RegCloseKey(key);
    }
    // A copy would put the registry back a second time when it is destroyed.
    HttpOpenCommand(const HttpOpenCommand&) = delete;
    HttpOpenCommand& operator=(const HttpOpenCommand&) = delete;

    // The command that the root answers now, if any.
    static std::optional<std::string> Read(HKEY root, const std::string& path)
    {
        // RegGetValueA closes the text with a zero even where the stored value lacks one, so it
        // can be read as a C string.
        char value[2048] = {};
        DWORD size = sizeof(value);
        if (RegGetValueA(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return std::string(value);
    }
    static constexpr const char* kCommand = "http\\shell\\open\\command";

private:
    std::string Path(const char* level) const
    {
        // HKEY_CLASSES_ROOT is itself the view of the classes; under other roots they lie below
        // "Software\Classes". For the current user the command is thus at
        // "Software\Classes\http\shell\open\command".
        return (m_root == HKEY_CLASSES_ROOT ? std::string() : std::string("Software\\Classes\\")) + level;
    }

    HKEY m_root;
    std::string m_created;              // the first level that was missing, removed afterwards
    std::optional<std::string> m_saved; // the command that was there
};

// The current user's command; where the system's merged classes do not show the user's (Wine 8 reads only the
// machine's), the merged view's command too.
class HttpOpenRedirect {
public:
    // The user's command is written while the members are initialised, so the body already sees
    // its effect on the merged view and writes there only if the command did not come through.
    HttpOpenRedirect(const std::wstring& recorder, const std::wstring& record)
        : m_command(Command(recorder, record)), m_user(HKEY_CURRENT_USER, m_command)
    {
        if (HttpOpenCommand::Read(HKEY_CLASSES_ROOT, HttpOpenCommand::kCommand) != m_command)
            m_merged.emplace(HKEY_CLASSES_ROOT, m_command);
    }

private:
    static std::string Command(const std::wstring& recorder, const std::wstring& record)
    {
        // Gives "recorder" "record" "%1", each in quotes so that a path with spaces stays one
        // argument. The shell puts the address in place of %1.
        std::string command = "\"";
        command.append(ToAnsi(recorder)).append("\" \"").append(ToAnsi(record)).append("\" \"%1\"");
        return command;
    }

    // Must stay the first member: m_user is initialised from it. Destruction runs the other way,
    // so the merged view is put back before the user's key.
    std::string m_command;
    HttpOpenCommand m_user;
    std::optional<HttpOpenCommand> m_merged;
};

TEST_F(FavoritesArrows, ADoubleClickOpensTheFavoritesAddressAndNothingForAFolder)
{
    // Replaces the fixture's c1.url. The query shows that the address arrives whole and not cut
    // off at the question mark.
    Url(L"C\\c1.url", {L"URL=http://127.0.0.1/yurapento-test?page=1"});
    const std::wstring record = m_tree.Path(L"opened.txt");
    // Stands before the first double click and lasts to the end of the test, so that no address
    // here reaches a real browser.
    const HttpOpenRedirect redirect(ProgramFolder() + L"\\url_recorder.exe", record);
    frmMain& f = Read();

    // The folders come before the favorite, so an opening caused by one of them would put
    // something besides the expected line into the record.
    for (const wchar_t* folder : {kTop, kC}) {
        NodeOf(f, folder).SetSelected(true);
        f.tvwFavorites_DblClick();
    }
    Arrange(f, {kTop, kC}, kC);
    ClickNode(f, L"3_");
    // The single click before it selects the favorite, as the first half of a real double click
    // does.
    ClickNode(f, L"3_", true);

    std::string opened;
    // The recorder is a process of its own and writes in its own time. The record is looked at
    // every 50 ms, up to 300 times, and the wait ends as soon as it holds something.
    for (auto waited = std::chrono::milliseconds(0); waited < std::chrono::seconds(15) && opened.empty();
         waited += std::chrono::milliseconds(50)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opened = testsupport::ReadBytes(record);
    }
    // A folder's opening, had there been one, would have come first; give a late one time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    opened = testsupport::ReadBytes(record);
    // Compares the whole record, so a second opening or an altered address fails as well as a
    // missing one.
    EXPECT_EQ(opened, "http://127.0.0.1/yurapento-test?page=1\n");
    EXPECT_EQ(NewReports(m_log, L"frmMain - tvwFavorites_DblClick"), 0u);
}

} // namespace
