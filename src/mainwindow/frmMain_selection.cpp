// The tree's click and double click, and the four arrow hot spots that move its selection.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "mainwindow/TreeKeys.h"
#include "platform/Error.h"
#include "platform/Text.h"

#include <windows.h>
#include <shellapi.h>

using namespace platform;

namespace {

// The selected node; error 91 while none is selected.
[[nodiscard]] Node& SelectedNode(TreeView& tree)
{
    Node* node = tree.SelectedItem();
    if (!node)
        Raise(errNoObject);
    return *node;
}

void Select(Node& node) { node.SetSelected(true); }

} // namespace

void frmMain::tvwFavorites_Click()
{
    try {
        const Node& s = SelectedNode(*tvwFavorites);
        if (const auto index = treekeys::FavoriteIndex(s.Key())) {
            const auto& fav = FavoriteAt(*index);
            picIcon.SetPicture(fav.pBefore);
            picIconAfter.SetPicture(fav.pAfter);
            return;
        }
        picIcon.SetPicture(imlIcons.Picture(treekeys::kFolderImage));
        picIconAfter.SetPicture(nullptr);
    } catch (...) {
        diagnostics::ReportError(L"frmMain - tvwFavorites_Click", L"");
    }
}

void frmMain::tvwFavorites_DblClick()
{
    std::wstring sKey;
    try {
        const Node& s = SelectedNode(*tvwFavorites);
        sKey = treekeys::KeyRest(s.Key());
        const auto index = treekeys::FavoriteIndex(s.Key());
        // A folder opens nothing; the tree's own expanding or collapsing stays as it is.
        if (!index)
            return;
        // The address crosses wide like a file name, since it may name a local file. Whatever the shell
        // answers, the user is not told.
        const std::wstring url = FavoriteAt(*index).sURL;
        // The shell may show a window of its own and wait on it: a close request meanwhile waits until it is
        // through, as the tree's notification is still on the stack.
        const Busy busy(*this);
        ShellExecuteW(hWnd(), L"open", url.c_str(), L"", L"", SW_SHOWNORMAL);
    } catch (...) {
        diagnostics::ReportError(L"frmMain - tvwFavorites_DblClick", sKey);
    }
}

void frmMain::lblLeft_Click()
{
    try {
        Node& s = SelectedNode(*tvwFavorites);
        if (s.Expanded())
            s.SetExpanded(false);
        else if (Node* parent = s.Parent())
            Select(*parent);
    } catch (...) {
        diagnostics::ReportError(L"frmMain - lblLeft_Click", L"");
    }
}

void frmMain::lblRight_Click()
{
    try {
        Node& s = SelectedNode(*tvwFavorites);
        Node* child = s.Child();
        if (!child)
            return;
        if (!s.Expanded())
            s.SetExpanded(true);
        else
            Select(*child);
    } catch (...) {
        diagnostics::ReportError(L"frmMain - lblRight_Click", L"");
    }
}

void frmMain::lblDown_Click()
{
    try {
        Node& s = SelectedNode(*tvwFavorites);
        if (s.Expanded()) {
            Select(*s.Child());
            return;
        }
        if (Node* next = s.Next()) {
            Select(*next);
            return;
        }
        // The nearest ancestor below the top node with a next sibling; none means S is the last visible node.
        const Node* top = s.Root();
        for (Node* a = s.Parent(); a && a != top; a = a->Parent()) {
            if (Node* next = a->Next()) {
                Select(*next);
                return;
            }
        }
    } catch (...) {
        diagnostics::ReportError(L"frmMain - lblDown_Click", L"");
    }
}

void frmMain::lblUp_Click()
{
    try {
        Node& s = SelectedNode(*tvwFavorites);
        if (Node* n = s.Previous()) {
            // The last visible node inside the previous sibling.
            while (n->Expanded())
                n = n->Child()->LastSibling();
            Select(*n);
            return;
        }
        if (Node* parent = s.Parent())
            Select(*parent);
    } catch (...) {
        diagnostics::ReportError(L"frmMain - lblUp_Click", L"");
    }
}
