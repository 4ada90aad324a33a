// The main window: the skinned, borderless start-up window whose unloading ends the program.
#pragma once

#include "favorites/CFavorites_.h"
#include "favorites/FavoriteData.h"
#include "platform/Controls.h"
#include "platform/Form.h"
#include "platform/ImageList.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"
#include "platform/TreeView.h"
#include "picker/uctlIcon.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform { class Folder; }

class frmMain : public platform::Form {
public:
    // The one window of the program, reached by the other windows through this.
    static frmMain& Instance();
    ~frmMain() override;

    // Controls, places in twips on the window (see CreateControls).
    // The tree's pictures: "FOLD" and one per favorite (declared first, as the tree uses it to the end).
    platform::ImageList imlIcons{16, 16};
    std::unique_ptr<platform::TreeView> tvwFavorites;
    platform::PictureBox picIcon;
    platform::PictureBox picIconAfter;
    platform::PictureBox picTemp;
    platform::Button cmdSaveIcon;
    platform::Button cmdSaveAll;
    platform::Button cmdChange;
    platform::Button cmdQuit;
    // The icon picker, created with the window and hidden; start-up lays it over the tree.
    picker::uctlIcon uctlIcon;

    // Hot spots and the two covers, in stacking order from the bottom.
    platform::Label lblQuit{L"lblQuit"};
    platform::Label lblSave{L"lblSave"};
    platform::Label lblChange{L"lblChange"};
    platform::Label lblUndo{L"lblUndo"};
    platform::Label lblUp{L"lblUp"};
    platform::Label lblLeft{L"lblLeft"};
    platform::Label lblDown{L"lblDown"};
    platform::Label lblRight{L"lblRight"};
    platform::Label lblEndHide{L"lblEndHide"};
    platform::Label lblButtonHide{L"lblButtonHide"};
    platform::Label lblVersion{L"lblVersion"};

    // Form-level state shared by the window's operations.
    std::unique_ptr<favorites::CFavorites_> m_oFavorites;
    favorites::FavoriteArray m_tFavorites;
    std::wstring m_sFavPath;
    bool m_bDragging = false;
    float m_fDragX = 0;
    float m_fDragY = 0;
    int16_t m_iChangeIndex = 0;

    // The window's store. Error 91 (no object) when there is none: before start-up made it, or once the
    // shut-down released it.
    [[nodiscard]] favorites::CFavorites_& Store() const;

    void cmdQuit_Click();
    void lblQuit_Click();
    void tvwFavorites_Click();
    void tvwFavorites_DblClick();
    void lblLeft_Click();
    void lblRight_Click();
    void lblDown_Click();
    void lblUp_Click();
    void lblUndo_Click();
    // Saves the selected favorite; the picker's handler runs it after every close.
    void cmdSaveIcon_Click();
    void cmdSaveAll_Click();
    void lblSave_Click();
    void lblVersion_Click();
    // The change command: the picker over the tree for the selected favorite, the covers over the hot spots.
    void cmdChange_Click();
    void lblChange_Click();
    // The picker's set command: the library icon becomes the favorite's pending icon; false when nothing was
    // recorded.
    bool SetIcon(const int16_t& iIndex, const int16_t& iIcon, const platform::PicturePtr& pIcon);
    // The picker closed: the file dialog for "その他", the save for every close, then the picker hidden.
    void uctlIcon_IconSet();
    // The cover over the lower hot spots drags the window as the bare background does.
    void lblButtonHide_MouseDown(const platform::MouseEvent& e);
    void lblButtonHide_MouseMove(const platform::MouseEvent& e);
    void lblButtonHide_MouseUp(const platform::MouseEvent& e);

    // Where the message and progress windows go so that they lie over the tree: the window's place plus the
    // tree's, in 16-bit screen twips. A sum outside the 16 bits is held at the nearest end of the range.
    struct DialogPlace {
        int16_t iX;
        int16_t iY;
    };
    [[nodiscard]] DialogPlace DialogPosition() const;
    // The tree's place on the window's client area, in twips.
    [[nodiscard]] platform::Place TreePlace() const;

protected:
    void CreateControls() override;
    void Form_Load() override;
    void Form_Unload() override;
    std::optional<LRESULT> ChildNotify(NMHDR* nm) override;
    // The bare background drags the window.
    void Form_MouseDown(const platform::MouseEvent& e) override;
    void Form_MouseMove(const platform::MouseEvent& e) override;
    void Form_MouseUp(const platform::MouseEvent& e) override;

private:
    friend struct frmMainTestAccess; // the tests reach the private procedures through it

    frmMain();
    bool GetFavorites();
    // The save folder as the store is given it: the Favorites path, "\..\" and the folder's name, not normalised.
    [[nodiscard]] std::wstring SavePath() const;
    void MakeTreeView();
    void PrepareIcoList();
    void RenewIcoList(const int16_t& iIndex);
    // The favorite's record; error 9 for an index outside the array.
    [[nodiscard]] favorites::FavoriteData& FavoriteAt(const int16_t& iIndex);
    // Asks for an ".ico" file and makes it the favorite's pending icon; a cancel records nothing.
    void ShowIconDialog(const int16_t& iIndex);
    bool PrepareSystemIcon(const std::wstring& sFileName, const int32_t& lIndex);
    // The first icon of the system icon library for a favorite without a usable picture, in memory only.
    void GiveFallbackIcon(favorites::FavoriteData& tFav);
    // Restoring: every favorite node under the progress window, or the selected favorite after its question.
    void RestoreAll();
    void RestoreOne();
    bool UndoIcon(const std::wstring& sIndex);
    // The selected node's current and pending pictures in the two holders; nothing while no node is selected.
    void ShowSelectedIcon();
    // What a save of one favorite came to: nothing to save, saved, or refused (reported, the favorite as it was).
    enum class SaveOutcome { Nothing, Saved, Refused };
    [[nodiscard]] SaveOutcome SaveFavorite(const int16_t& iIndex);
    // Makes a pending icon current and has the store write it; false when there was nothing to save or it was
    // refused.
    bool SaveIcon(const int16_t& iIndex) { return SaveFavorite(iIndex) == SaveOutcome::Saved; }
    // Saves the favorite as the save command does and shows its icons in the two holders; a failure is reported
    // as the save command's.
    void SaveAndShowFavorite(const int16_t& iIndex);
    // Shows the picker over the tree with the tree taking no input meanwhile, or hides it and gives the tree
    // back its input and the focus.
    void ShowPicker(bool bVisible);
    // True when some favorite's current icon still lies in the temporary folder.
    bool CheckSavedFavorite();
    // Asks the message window with the main window disabled meanwhile; the answer code (1, 6, 7, or -1).
    int16_t SetMessage(const std::wstring& sMessage, int16_t iType);
    // Opens the progress window over the tree for a run over every tree node, with the message and the counter
    // hidden, as save all and restore all show it; the number of nodes.
    int16_t ShowNodeProgress(const std::wstring& sMessage);
    // The files in the folder and all folders below it; 0 for a level that cannot be listed or counted.
    int16_t CountFiles(const platform::Folder& oFolder);
    void CreateHotSpot(platform::Label& label, float left, float top, float width, float height);
};
