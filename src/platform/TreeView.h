// A tree-view control whose nodes carry string keys and take their pictures from an ImageList by key.
#pragma once

#include "platform/ImageList.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class TreeView;

// Where a new node goes with respect to its relative.
enum class TreeRelationship { tvwChild = 4 };

// One node; a node is always reached through the same object, so pointers compare as nodes.
class Node {
public:
    Node(TreeView& tree, HTREEITEM item, std::wstring key, std::wstring text, std::wstring imageKey);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    [[nodiscard]] const std::wstring& Key() const noexcept { return m_key; }
    [[nodiscard]] const std::wstring& Text() const noexcept { return m_text; }
    [[nodiscard]] const std::wstring& ImageKey() const noexcept { return m_imageKey; }
    [[nodiscard]] HTREEITEM Item() const noexcept { return m_item; }

    // Whether the children show; false for a node without children.
    [[nodiscard]] bool Expanded() const;
    void SetExpanded(bool expanded);

    // Relatives; nullptr where there is none.
    [[nodiscard]] Node* Parent() const;
    [[nodiscard]] Node* Child() const;
    [[nodiscard]] Node* Next() const;
    [[nodiscard]] Node* Previous() const;
    [[nodiscard]] Node* FirstSibling() const;
    [[nodiscard]] Node* LastSibling() const;
    [[nodiscard]] Node* Root() const;

    [[nodiscard]] bool Selected() const;
    // True makes this the selected node and scrolls it into view; it raises no Click.
    void SetSelected(bool selected);

private:
    friend class NodeCollection;

    TreeView& m_tree;
    HTREEITEM m_item;
    std::wstring m_key;
    std::wstring m_text;
    std::wstring m_imageKey;
};

// The nodes of one tree, in the order in which they were added.
class NodeCollection {
public:
    explicit NodeCollection(TreeView& tree) : m_tree(tree) {}
    NodeCollection(const NodeCollection&) = delete;
    NodeCollection& operator=(const NodeCollection&) = delete;

    void Clear();
    // Without a relative the node becomes a root; as tvwChild, the relative's last child.
    // Error 35602 on a used key; 35601 on a missing relative or a picture key the image list lacks.
    Node& Add(std::optional<std::wstring_view> relative, TreeRelationship relationship, std::wstring_view key,
              std::wstring_view text, std::wstring_view imageKey);

    [[nodiscard]] int Count() const noexcept { return static_cast<int>(m_nodes.size()); }
    // The node at a position from 1; error 9 outside 1..Count.
    [[nodiscard]] Node& Item(int position) const;

private:
    TreeView& m_tree;
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::unordered_map<std::wstring, Node*> m_byKey;
};

class TreeView {
public:
    // Creates the control as a child of `parent` at `place` (pixels in the parent's client area).
    // The parent passes its WM_NOTIFY messages to OnNotify.
    TreeView(HWND parent, const RECT& place, int id = 0);
    ~TreeView();
    TreeView(const TreeView&) = delete;
    TreeView& operator=(const TreeView&) = delete;

    [[nodiscard]] HWND Hwnd() const noexcept { return m_hwnd; }
    [[nodiscard]] NodeCollection& Nodes() noexcept { return m_nodes; }

    // Binds the list; node pictures are looked up in it by key at every paint. The list must
    // outlive the binding.
    void SetImageList(ImageList& list);
    [[nodiscard]] ImageList* GetImageList() const noexcept { return m_imageList; }

    // The selected node, or nullptr while none is selected.
    [[nodiscard]] Node* SelectedItem() const;

    void Refresh();
    void SetFocus();
    // A disabled tree takes neither keys nor clicks.
    [[nodiscard]] bool Enabled() const { return IsWindowEnabled(m_hwnd) != FALSE; }
    void SetEnabled(bool enabled) { EnableWindow(m_hwnd, enabled); }

    // Raised after a click, with the clicked node already selected, and after a double click.
    std::function<void()> Click;
    std::function<void()> DblClick;

    // Handles the control's notifications; true when the message was the control's, with the result.
    bool OnNotify(const NMHDR& header, LRESULT& result);

    // The node behind an item of this control (nullptr for none).
    [[nodiscard]] Node* NodeOf(HTREEITEM item) const;

private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    void SelectClickedItem();

    HWND m_hwnd = nullptr;
    NodeCollection m_nodes{*this};
    ImageList* m_imageList = nullptr;
    POINT m_lastButtonDown{-1, -1};
};

} // namespace platform
