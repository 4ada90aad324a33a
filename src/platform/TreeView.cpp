// The keyed tree view: nodes, their relatives, selection and the Click / DblClick events.
#include "platform/TreeView.h"

#include "platform/App.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The code picks the relation to the item; for TVGN_ROOT and TVGN_CARET callers pass a null item.
// A null result means there is no such item, which NodeOf turns into nullptr.
HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT code)
{
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

void RegisterTreeClass()
{
    // A static local runs its initialiser once, so later tree views skip the registration.
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TREEVIEW_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

} // namespace

// ---- Node

Node::Node(TreeView& tree, HTREEITEM item, std::wstring key, std::wstring text, std::wstring imageKey)
    : m_tree(tree), m_item(item), m_key(std::move(key)), m_text(std::move(text)), m_imageKey(std::move(imageKey))
{
}

// A node without children counts as collapsed, whatever state the control holds for it.
bool Node::Expanded() const
{
    if (!Child())
        return false;
    auto state = SendMessageA(m_tree.Hwnd(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(m_item), TVIS_EXPANDED);
    return (state & TVIS_EXPANDED) != 0;
}

void Node::SetExpanded(bool expanded)
{
    SendMessageA(m_tree.Hwnd(), TVM_EXPAND, expanded ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(m_item));
}

Node* Node::Parent() const { return m_tree.NodeOf(NextItem(m_tree.Hwnd(), m_item, TVGN_PARENT)); }
Node* Node::Child() const { return m_tree.NodeOf(NextItem(m_tree.Hwnd(), m_item, TVGN_CHILD)); }
Node* Node::Next() const { return m_tree.NodeOf(NextItem(m_tree.Hwnd(), m_item, TVGN_NEXT)); }
Node* Node::Previous() const { return m_tree.NodeOf(NextItem(m_tree.Hwnd(), m_item, TVGN_PREVIOUS)); }

Node* Node::FirstSibling() const
{
    // Top-level nodes have no parent node to ask, so their first sibling is the control's root
    // item.
    if (Node* parent = Parent())
        return parent->Child();
    return m_tree.NodeOf(NextItem(m_tree.Hwnd(), nullptr, TVGN_ROOT));
}

Node* Node::LastSibling() const
{
    // Walks the siblings one by one, so the cost grows with their number. The const_cast lets a
    // const method hand out the node as mutable, and the node itself is the answer when nothing
    // follows it.
    Node* last = const_cast<Node*>(this);
    while (Node* next = last->Next())
        last = next;
    return last;
}

Node* Node::Root() const
{
    Node* top = const_cast<Node*>(this);
    while (Node* parent = top->Parent())
        top = parent;
    return top;
}

bool Node::Selected() const { return NextItem(m_tree.Hwnd(), nullptr, TVGN_CARET) == m_item; }

void Node::SetSelected(bool selected)
{
    HWND tree = m_tree.Hwnd();
    // Deselecting clears the selection only if this node holds it, so another node's selection
    // stays.
    if (!selected) {
        if (Selected())
            SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, 0);
        return;
    }
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_item));
    // Scrolls to the node and expands its collapsed ancestors if needed.
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(m_item));
}

// ---- NodeCollection

void NodeCollection::Clear()
{
    // The control lets go of its items first, while the nodes they point at still exist.
    SendMessageA(m_tree.Hwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // The key map holds plain pointers to nodes that m_nodes owns, so it is emptied before they
    // are destroyed.
    m_byKey.clear();
    m_nodes.clear();
}

// Keys, relative and image are checked before anything is inserted, so a refused call leaves both
// the control and the collection unchanged. New nodes go last among their siblings.
Node& NodeCollection::Add(std::optional<std::wstring_view> relative, TreeRelationship relationship,
                          std::wstring_view key, std::wstring_view text, std::wstring_view imageKey)
{
    std::wstring ownKey(key);
    if (m_byKey.count(ownKey))
        Raise(errKeyNotUnique);

    HTREEITEM parent = TVI_ROOT;
    // Without a relative the node goes to the top level and the relationship is not looked at.
    // With one, an unknown key is reported before an unsupported relationship.
    if (relative) {
        auto found = m_byKey.find(std::wstring(*relative));
        if (found == m_byKey.end())
            Raise(errElementNotFound);
        if (relationship != TreeRelationship::tvwChild)
            Raise(errInvalidArgument);
        parent = found->second->Item();
    }
    // An empty image key is allowed. Any other needs an image list that is already set and holds
    // the key.
    if (!imageKey.empty()) {
        ImageList* list = m_tree.GetImageList();
        if (!list || list->IndexOf(imageKey) < 0)
            Raise(errElementNotFound);
    }

    // The node is made before its item because the item must carry the node's address; its handle
    // stays null until the insertion succeeds. If that fails, the unique_ptr frees the node.
    auto node = std::make_unique<Node>(m_tree, nullptr, ownKey, std::wstring(text), std::wstring(imageKey));
    // Wide, so that a name the ANSI code page lacks (Hangul, an accented letter) shows as it is.
    std::wstring wideText(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = wideText.data();
    // The picture is resolved from the key at every paint, so a key added again shows its new image.
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    // NodeOf and OnNotify get from an item back to its node through this pointer. The node lives
    // on the heap, so its address stays the same when the unique_ptr moves into m_nodes.
    insert.item.lParam = reinterpret_cast<LPARAM>(node.get());
    auto item = reinterpret_cast<HTREEITEM>(
        SendMessageW(m_tree.Hwnd(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    if (!item)
        Raise(errOutOfMemory);

    // Taken before the move below, which leaves the unique_ptr empty.
    Node& added = *node;
    added.m_item = item;
    m_nodes.push_back(std::move(node));
    m_byKey.emplace(std::move(ownKey), &added);
    return added;
}

// Positions start at 1 and follow the order of adding, not the order shown in the tree: position 1
// is m_nodes[0].
Node& NodeCollection::Item(int position) const
{
    if (position < 1 || position > Count())
        Raise(errSubscript);
    return *m_nodes[static_cast<size_t>(position - 1)];
}

// ---- TreeView

TreeView::TreeView(HWND parent, const RECT& place, int id)
{
    RegisterTreeClass();
    // Lines and buttons at the root too, so that a collapsed top node shows that there is more below it.
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                            TVS_SHOWSELALWAYS;
    // The place holds edges, while the call wants width and height, hence the subtractions.
    m_hwnd = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "", style,
                             place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    if (!m_hwnd)
        RaiseLastError();
    // The window keeps this object's address for SubclassProc, so the object must stay where it is
    // while the window exists.
    SetWindowSubclass(m_hwnd, SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

TreeView::~TreeView()
{
    // If the parent window has already destroyed the control, WM_NCDESTROY has set m_hwnd to null
    // and nothing is left to do.
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
}

void TreeView::SetImageList(ImageList& list)
{
    // Only the address is kept, so the list must outlive its use by this tree view.
    m_imageList = &list;
    SendMessageA(m_hwnd, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list.Handle()));
}

// Reads the node pointer that Add stored in the item. No item, or one the control cannot describe,
// gives nullptr, so relatives and the selection can be looked up without checks first.
Node* TreeView::NodeOf(HTREEITEM item) const
{
    if (!item)
        return nullptr;
    TVITEMA query{};
    query.mask = TVIF_PARAM | TVIF_HANDLE;
    query.hItem = item;
    if (!SendMessageA(m_hwnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query)))
        return nullptr;
    return reinterpret_cast<Node*>(query.lParam);
}

Node* TreeView::SelectedItem() const { return NodeOf(NextItem(m_hwnd, nullptr, TVGN_CARET)); }

void TreeView::Refresh()
{
    InvalidateRect(m_hwnd, nullptr, TRUE);
    // Paints at once instead of waiting for the next WM_PAINT from the message queue.
    UpdateWindow(m_hwnd);
}

// The leading :: picks the Windows function; without it the method's own name would hide it.
void TreeView::SetFocus() { ::SetFocus(m_hwnd); }

void TreeView::SelectClickedItem()
{
    // The control sends NM_CLICK before it moves the selection, so the click's handler would
    // otherwise see the node selected before.
    TVHITTESTINFO hit{};
    // SubclassProc stored this point, in client coordinates as the hit test expects, when the
    // button went down.
    hit.pt = m_lastButtonDown;
    SendMessageA(m_hwnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // TVHT_ONITEM covers an item's icon and label. A click on an expand button or on empty space
    // leaves the selection alone.
    if (hit.hItem && (hit.flags & TVHT_ONITEM))
        SendMessageA(m_hwnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hit.hItem));
}

// Returns true when the notification was handled, with the answer for the control in result; false
// leaves it to the caller. Notifications from other windows are refused before result is touched.
bool TreeView::OnNotify(const NMHDR& header, LRESULT& result)
{
    if (header.hwndFrom != m_hwnd)
        return false;
    result = 0;
    switch (header.code) {
    case TVN_GETDISPINFOA:
    case TVN_GETDISPINFOW: {
        // The image fields lie at the same place in both forms of the structure.
        auto& item = reinterpret_cast<NMTVDISPINFOA&>(const_cast<NMHDR&>(header)).item;
        auto* node = reinterpret_cast<Node*>(item.lParam);
        // The index is -1 when the item has no node or no image list is set.
        int index = node && m_imageList ? m_imageList->IndexOf(node->ImageKey()) : -1;
        // Only the fields the control asked for in the mask are filled in.
        if (item.mask & TVIF_IMAGE)
            item.iImage = index;
        if (item.mask & TVIF_SELECTEDIMAGE)
            item.iSelectedImage = index;
        return true;
    }
    case NM_CLICK:
        // Must come before Click, so that a handler calling SelectedItem gets the node just
        // clicked.
        SelectClickedItem();
        if (Click)
            Click();
        return true;
    case NM_DBLCLK:
        // A result of 0 leaves the control its own expanding and collapsing.
        if (DblClick)
            DblClick();
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK TreeView::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                        DWORD_PTR data)
{
    auto* self = reinterpret_cast<TreeView*>(data);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The message only passes through here: the point is noted before the control handles the
        // press and sends NM_CLICK. The casts to short keep the sign, so 0xFFFF reads as -1 and
        // not 65535.
        self->m_lastButtonDown = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        break;
    case WM_NCDESTROY:
        // This is the window's last message. The subclass is taken off and the handle cleared so
        // that the destructor does not use a dead window; the message still goes on to the control
        // below.
        RemoveWindowSubclass(hwnd, SubclassProc, id);
        self->m_hwnd = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace platform
