// What the main window's tests share: a Favorites folder of the test's own, the event pump, and the private
// procedures of the window.
#pragma once

#include "dialogs/frmProgress.h"
#include "mainwindow/frmMain.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "support/FavoritesRedirect.h"
#include "support/Pump.h"
#include "support/TempTree.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

struct frmMainTestAccess {
    static int16_t SetMessage(frmMain& f, const std::wstring& sMessage, int16_t iType)
    {
        return f.SetMessage(sMessage, iType);
    }
    static int16_t CountFiles(frmMain& f, const platform::Folder& oFolder) { return f.CountFiles(oFolder); }
    // The first reading again, over whatever Favorites folder the registry names now, on a fresh list and tree.
    static bool ReadFavoritesAgain(frmMain& f)
    {
        f.tvwFavorites->Nodes().Clear();
        f.imlIcons.Clear();
        f.m_tFavorites.clear();
        const bool ok = f.GetFavorites();
        dialogs::frmProgress::Instance().Unload(); // the store's reading loads it
        return ok;
    }
    static void RenewIcoList(frmMain& f, int16_t iIndex) { f.RenewIcoList(iIndex); }
    // The image list and the tree built from the records as they are.
    static void MakeTreeView(frmMain& f) { f.MakeTreeView(); }
    static bool SaveIcon(frmMain& f, int16_t iIndex) { return f.SaveIcon(iIndex); }
    static bool CheckSavedFavorite(frmMain& f) { return f.CheckSavedFavorite(); }
};

namespace mainfixture {

using testsupport::Pump;

inline frmMain& LoadedMain()
{
    frmMain& f = frmMain::Instance();
    try {
        f.Load();
    } catch (const platform::Error& e) {
        ADD_FAILURE() << "loading the main window: error " << e.Number();
        throw;
    }
    Pump();
    return f;
}

inline POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// The index of the favorite of that name in the window's records.
inline int16_t IndexOf(const frmMain& f, const std::wstring& name)
{
    for (size_t i = 0; i < f.m_tFavorites.size(); ++i)
        if (f.m_tFavorites[i].sFavoriteName == name)
            return static_cast<int16_t>(i);
    ADD_FAILURE() << "no favorite " << platform::ToAnsi(name);
    return -1;
}

inline platform::Node& NodeOf(frmMain& f, const std::wstring& key)
{
    platform::NodeCollection& nodes = f.tvwFavorites->Nodes();
    for (int i = 1; i <= nodes.Count(); ++i)
        if (nodes.Item(i).Key() == key)
            return nodes.Item(i);
    ADD_FAILURE() << "no node " << platform::ToAnsi(key);
    return nodes.Item(1);
}

// The node's place on the tree: its text only, or its whole row.
inline RECT ItemRect(const platform::TreeView& tree, const platform::Node& node, bool textOnly = true)
{
    RECT r{};
    HTREEITEM item = node.Item();
    std::memcpy(&r, &item, sizeof(item)); // the message takes the item in the rectangle's place
    EXPECT_TRUE(SendMessageA(tree.Hwnd(), TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r)));
    return r;
}

// A click on one of the window's hot spots, as the mouse gives it.
inline void ClickLabel(frmMain& f, const platform::Label& label)
{
    const POINT c = Centre(label.ClientRect());
    const LPARAM lp = MAKELPARAM(c.x, c.y);
    SendMessageA(f.hWnd(), WM_MOUSEMOVE, 0, lp);
    SendMessageA(f.hWnd(), WM_LBUTTONDOWN, MK_LBUTTON, lp);
    SendMessageA(f.hWnd(), WM_LBUTTONUP, 0, lp);
    Pump();
}

// For the whole program: a Favorites folder holding one shortcut, so that every start-up reads it without a notice
// (a notice would wait for a click). The save folder lies beside it, in the same fresh tree.
class FavoritesEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        s_tree = std::make_unique<testsupport::TempTree>();
        s_tree->WriteUrl(L"Favorites\\Example.url", {L"URL=http://127.0.0.1/"});
        m_redirect = std::make_unique<testsupport::FavoritesRedirect>(Favorites());
    }
    void TearDown() override
    {
        frmMain::Instance().Unload();
        Pump();
        m_redirect.reset();
        s_tree.reset();
    }
    static testsupport::TempTree& Tree() { return *s_tree; }
    static std::wstring Favorites() { return s_tree->Path(L"Favorites"); }
    static std::wstring SaveFolder() { return s_tree->Path(L"SavedIEIcon"); }

private:
    static inline std::unique_ptr<testsupport::TempTree> s_tree;
    std::unique_ptr<testsupport::FavoritesRedirect> m_redirect;
};

} // namespace mainfixture
