// The keyed tree view as a real control in a window: adding, order, relatives, selection, clicks and pictures.
#include "platform/Error.h"
#include "platform/ImageList.h"
#include "platform/Text.h"
#include "platform/TreeView.h"

#include "TestPictures.h"

#include "support/Errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace platform;
using testsupport::ErrorNumberOf;
using namespace testing_pictures;

namespace {

// Drives a real tree control in a window and compares what the node objects report with what the
// control holds and paints. For each test the fixture puts a new tree and a list of three
// solid-coloured pictures behind the one shared Host, whose window procedure offers WM_NOTIFY to
// that tree. Messages that were posted take effect once Host::Pump runs, so tests pump before they
// look at the outcome. Painted pictures are recognised by counting pixels of their colour on a
// Surface.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kYellow = RGB(255, 255, 0);

// A plain top-level window that hands its WM_NOTIFY messages to the tree, as a form does. One serves
// every test: without a window manager each hidden top-level window costs a wait.
class Host {
public:
    Host()
    {
        // A function-level static registers the window class once, however often the constructor
        // runs. The class has to exist before the window is created below.
        static const ATOM atom = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "TreeViewTestHost";
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            return RegisterClassA(&wc);
        }();
        (void)atom;
        m_hwnd = CreateWindowExA(0, "TreeViewTestHost", "tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 400,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // The user data leads Proc back to this object. It is set after creation, so messages sent
        // while the window is being created find null there and get the default handling.
        SetWindowLongPtrA(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        Pump();
    }

    static Host& Instance()
    {
        static Host host;
        return host;
    }
    [[nodiscard]] HWND Hwnd() const { return m_hwnd; }

    static void Pump()
    {
        MSG msg;
        // Handles what is queued for any window of this thread and returns as soon as the queue is
        // empty, without waiting for more.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // Null between tests: the fixture fills it and resets it, and Proc checks it before passing a
    // message on.
    std::unique_ptr<TreeView> tree;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<Host*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (message == WM_NOTIFY && self && self->tree) {
            LRESULT result = 0;
            // When OnNotify returns true, its result is the reply to the control; otherwise the
            // default handling answers.
            if (self->tree->OnNotify(*reinterpret_cast<NMHDR*>(lParam), result))
                return result;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
};


// Gives the rectangle of the text alone or of the whole row. An item below a collapsed parent has
// no rectangle and fails the expectation, so tests expand the parent first.
RECT ItemRect(const TreeView& tree, const Node& node, bool textOnly)
{
    // The message takes the item in the rectangle's place.
    RECT r{};
    HTREEITEM item = node.Item();
    std::memcpy(&r, &item, sizeof(item));
    EXPECT_TRUE(SendMessageA(tree.Hwnd(), TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r)));
    return r;
}

// A click as the mouse gives it: the release waits in the queue while the press is handled.
void ClickAt(HWND hwnd, POINT p, bool twice = false)
{
    LPARAM at = MAKELPARAM(p.x, p.y);
    // The control runs its own message loop during the press to tell a click from a drag. The
    // release must already be queued by then, or the SendMessageA below would wait for it.
    PostMessageA(hwnd, WM_LBUTTONUP, 0, at);
    SendMessageA(hwnd, twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
    Host::Pump();
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class TreeViewTest : public ::testing::Test {
protected:
    TreeViewTest() : images(16, 16)
    {
        host.tree = std::make_unique<TreeView>(host.Hwnd(), RECT{10, 10, 250, 170});
        images.Add(L"FOLD", SolidBitmapPicture(kRed));
        images.Add(L"0_", SolidBitmapPicture(kGreen));
        images.Add(L"1_", SolidBitmapPicture(kBlue));
        tree().SetImageList(images);
    }
    // Members are destroyed after this body, so the tree is gone before `images`, the list it was
    // given.
    ~TreeViewTest() override { host.tree.reset(); }
    TreeView& tree() { return *host.tree; }
    NodeCollection& nodes() { return host.tree->Nodes(); }
    // A null relative becomes nullopt, which places the node at the root; otherwise the node
    // becomes a child of the node with that key.
    Node& Add(const wchar_t* relative, const wchar_t* key, const wchar_t* text, const wchar_t* image = L"FOLD")
    {
        return relative ? nodes().Add(relative, TreeRelationship::tvwChild, key, text, image)
                        : nodes().Add(std::nullopt, TreeRelationship::tvwChild, key, text, image);
    }

    // Top, with folders A (holding X and the favorite 1_) and B, and the favorite 0_.
    void BuildSmallTree()
    {
        // The order of these calls fixes the positions the tests use: Item(1) is the top, 2 is A,
        // 3 is B, 4 is X, 5 is 0_ and 6 is 1_.
        Add(nullptr, L"F_Favorites_", L"お気に入り");
        Add(L"F_Favorites_", L"F_A_", L"A");
        Add(L"F_Favorites_", L"F_B_", L"B");
        Add(L"F_A_", L"F_AX_", L"X");
        Add(L"F_Favorites_", L"0_", L" 旅行 ", L"0_");
        Add(L"F_A_", L"1_", L"ニュース", L"1_");
    }

    Host& host = Host::Instance();
    ImageList images;
};

} // namespace

TEST_F(TreeViewTest, NodesListInTheOrderOfAddingWithKeysAndTexts)
{
    BuildSmallTree();
    const wchar_t* keys[] = {L"F_Favorites_", L"F_A_", L"F_B_", L"F_AX_", L"0_", L"1_"};
    // Positions run from 1 to Count. A wrong count ends the test here, before the loop asks for
    // items that do not exist.
    ASSERT_EQ(nodes().Count(), 6);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(nodes().Item(i).Key(), keys[i - 1]) << i;
    EXPECT_EQ(nodes().Item(5).Text(), L" 旅行 ");
    EXPECT_EQ(ErrorNumberOf([&] { (void)nodes().Item(7); }), errSubscript);
    EXPECT_EQ(ErrorNumberOf([&] { (void)nodes().Item(0); }), errSubscript);

    // The control shows the text that was given, through the code page.
    char buffer[64]{};
    // The text is read from the control itself, since the node could report the right text while
    // the control shows another.
    TVITEMA item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = nodes().Item(6).Item();
    item.pszText = buffer;
    item.cchTextMax = sizeof(buffer);
    SendMessageA(tree().Hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(FromAnsi(buffer), L"ニュース");

    nodes().Clear();
    EXPECT_EQ(nodes().Count(), 0);
    EXPECT_EQ(SendMessageA(tree().Hwnd(), TVM_GETCOUNT, 0, 0), 0);
    Add(nullptr, L"F_Favorites_", L"お気に入り"); // its key is free again
    EXPECT_EQ(nodes().Count(), 1);
}

TEST_F(TreeViewTest, AChildBecomesTheLastChildOfItsRelative)
{
    BuildSmallTree();
    Node& top = nodes().Item(1);
    Node& a = nodes().Item(2);
    EXPECT_EQ(top.Child()->Key(), L"F_A_");
    EXPECT_EQ(top.Child()->LastSibling()->Key(), L"0_");
    EXPECT_EQ(a.Child()->Key(), L"F_AX_");
    EXPECT_EQ(a.Child()->Next()->Key(), L"1_");
}

TEST_F(TreeViewTest, AddFailsOnAUsedKeyAMissingRelativeOrAMissingPicture)
{
    BuildSmallTree();
    struct Case {
        const char* what;
        const wchar_t* relative;
        const wchar_t* key;
        const wchar_t* image;
        int number;
    } cases[] = {
        {"used key", L"F_Favorites_", L"F_A_", L"FOLD", errKeyNotUnique},
        {"used key at the root", nullptr, L"F_Favorites_", L"FOLD", errKeyNotUnique},
        {"missing relative", L"F_Nowhere_", L"F_N_", L"FOLD", errElementNotFound},
        {"missing picture", L"F_Favorites_", L"7_", L"7_", errElementNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorNumberOf([&] { Add(c.relative, c.key, L"t", c.image); }), c.number) << c.what;
    // A failed Add must leave nothing behind, neither a node in the collection nor an item in the
    // control, so both counts are still six.
    EXPECT_EQ(nodes().Count(), 6);
    EXPECT_EQ(SendMessageA(tree().Hwnd(), TVM_GETCOUNT, 0, 0), 6);
}

TEST_F(TreeViewTest, RelativesAreTheSameNodesEveryTime)
{
    BuildSmallTree();
    // The comparisons below are by address: Parent, Next and the others must return the very
    // objects that Item returns, not new ones with the same key.
    Node& top = nodes().Item(1);
    Node& a = nodes().Item(2);
    Node& b = nodes().Item(3);
    Node& x = nodes().Item(4);
    Node& fav0 = nodes().Item(5);
    Node& fav1 = nodes().Item(6);

    EXPECT_EQ(top.Parent(), nullptr);
    EXPECT_EQ(top.Next(), nullptr);
    EXPECT_EQ(top.Previous(), nullptr);
    EXPECT_EQ(top.FirstSibling(), &top);
    EXPECT_EQ(top.LastSibling(), &top);
    EXPECT_EQ(top.Root(), &top);

    EXPECT_EQ(b.Parent(), &top);
    EXPECT_EQ(b.Previous(), &a);
    EXPECT_EQ(b.Next(), &fav0);
    EXPECT_EQ(b.FirstSibling(), &a);
    EXPECT_EQ(b.LastSibling(), &fav0);
    EXPECT_EQ(a.Previous(), nullptr);
    EXPECT_EQ(fav0.Next(), nullptr);

    EXPECT_EQ(fav1.Parent(), &a);
    EXPECT_EQ(fav1.Previous(), &x);
    EXPECT_EQ(fav1.FirstSibling(), &x);
    EXPECT_EQ(fav1.Root(), &top);
    EXPECT_EQ(fav1.Child(), nullptr);
    EXPECT_EQ(x.Child(), nullptr);
}

TEST_F(TreeViewTest, OnlyANodeWithChildrenExpands)
{
    BuildSmallTree();
    Node& top = nodes().Item(1);
    Node& fav0 = nodes().Item(5);
    EXPECT_FALSE(top.Expanded()); // nothing is expanded by adding
    top.SetExpanded(true);
    EXPECT_TRUE(top.Expanded());
    top.SetExpanded(false);
    EXPECT_FALSE(top.Expanded());
    // Expanding a node without children raises no error; the call simply has no effect.
    fav0.SetExpanded(true);
    EXPECT_FALSE(fav0.Expanded());
}

TEST_F(TreeViewTest, SelectingANodeScrollsItIntoViewAndRaisesNoClick)
{
    int clicks = 0;
    tree().Click = [&] { ++clicks; };
    Add(nullptr, L"F_Favorites_", L"お気に入り");
    // At 16 pixels a row, forty children need 640 pixels, while the host window is 400 high. The
    // last one therefore has to be scrolled to.
    for (int i = 0; i < 40; ++i)
        Add(L"F_Favorites_", (std::to_wstring(i) + L"_").c_str(), L"n", L"");
    EXPECT_EQ(tree().SelectedItem(), nullptr);

    Node& last = nodes().Item(41);
    last.SetSelected(true);
    Host::Pump();
    EXPECT_EQ(tree().SelectedItem(), &last);
    EXPECT_TRUE(last.Selected());
    EXPECT_FALSE(nodes().Item(1).Selected());
    // The test never expands the parent. Selecting a child inside it has to do so, or ItemRect
    // would find no rectangle for the child below.
    EXPECT_TRUE(nodes().Item(1).Expanded());
    RECT r = ItemRect(tree(), last, true);
    RECT client{};
    GetClientRect(tree().Hwnd(), &client);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_EQ(clicks, 0);
}

TEST_F(TreeViewTest, AClickComesWithTheClickedNodeSelected)
{
    BuildSmallTree();
    Node& top = nodes().Item(1);
    top.SetExpanded(true);
    // Another node is selected first, so that the click really has to move the selection.
    top.SetSelected(true);
    Host::Pump();
    Node& b = nodes().Item(3);
    std::wstring selectedAtClick;
    int clicks = 0;
    // The selection is recorded inside the handler. Looking at it after the click would not show
    // whether it had changed before or after the event was raised.
    tree().Click = [&] {
        ++clicks;
        selectedAtClick = tree().SelectedItem() ? tree().SelectedItem()->Key() : L"(none)";
    };
    ClickAt(tree().Hwnd(), Centre(ItemRect(tree(), b, true)));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selectedAtClick, L"F_B_");
    EXPECT_EQ(tree().SelectedItem(), &b);
}

TEST_F(TreeViewTest, ADoubleClickRaisesDblClickAndTheTreeStillExpands)
{
    BuildSmallTree();
    Node& top = nodes().Item(1);
    top.SetExpanded(true);
    Host::Pump();
    Node& a = nodes().Item(2);
    int doubles = 0;
    tree().DblClick = [&] { ++doubles; };
    POINT p = Centre(ItemRect(tree(), a, true));
    ClickAt(tree().Hwnd(), p);
    // A double click reaches a window as an ordinary click followed by WM_LBUTTONDBLCLK, so both
    // are played, and the pair must raise DblClick exactly once.
    ClickAt(tree().Hwnd(), p, true);
    EXPECT_EQ(doubles, 1);
    EXPECT_TRUE(a.Expanded());
}

TEST_F(TreeViewTest, ANodeShowsThePictureAddedAgainUnderItsKey)
{
    BuildSmallTree();
    Node& top = nodes().Item(1);
    top.SetExpanded(true);
    Node& fav0 = nodes().Item(5);

    // Removing 0_ moves 1_ into its place in the list's order; 0_ added again lies last, in a new colour.
    images.Remove(L"0_");
    images.Add(L"0_", SolidBitmapPicture(kYellow));
    tree().Refresh();

    TVITEMA item{};
    item.mask = TVIF_IMAGE | TVIF_HANDLE;
    item.hItem = fav0.Item();
    SendMessageA(tree().Hwnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iImage, images.Slot(L"0_"));

    RECT client{};
    GetClientRect(tree().Hwnd(), &client);
    Surface surface(client.right, client.bottom);
    // The control paints straight into the surface, so the pixels do not depend on what the screen
    // shows of the window.
    SendMessageA(tree().Hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(surface.Dc()), PRF_CLIENT | PRF_ERASEBKGND);
    RECT row = ItemRect(tree(), fav0, false);
    // The picture covers 16 x 16 = 256 pixels. At least 192 must have the exact colour, which
    // leaves some room for pixels that differ.
    EXPECT_GE(surface.CountColour(row, kYellow), 16 * 12);
    // Green would mean that the removed picture is still drawn. Blue would mean an outdated index,
    // because 1_ now lies where 0_ used to be.
    EXPECT_EQ(surface.CountColour(row, kGreen), 0);
    EXPECT_EQ(surface.CountColour(row, kBlue), 0);
    RECT folderRow = ItemRect(tree(), nodes().Item(2), false);
    EXPECT_GE(surface.CountColour(folderRow, kRed), 16 * 12);

    // With its key gone the node shows no picture rather than another's.
    images.Remove(L"0_");
    // Refresh is not called this time, so the painting itself has to cope with the missing key.
    Surface after(client.right, client.bottom);
    SendMessageA(tree().Hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(after.Dc()), PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_EQ(after.CountColour(row, kYellow), 0);
    EXPECT_EQ(after.CountColour(row, kBlue), 0);
}
