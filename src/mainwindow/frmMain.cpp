// The main window's controls and their places on the skin.
#include "mainwindow/frmMain.h"

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Resources.h"
#include "platform/Twips.h"
#include "resources/resource.h"

using namespace platform;

namespace {

FormOptions MainOptions()
{
    FormOptions o;
    o.caption = L"ゆらぺんと";
    o.width = 10800;
    o.height = 9120;
    o.left = 6570;
    o.top = 3840;
    o.showInTaskbar = true;
    o.iconResource = IDI_PROGRAM;
    return o;
}

} // namespace

frmMain& frmMain::Instance()
{
    static frmMain form;
    return form;
}

frmMain::frmMain() : Form(MainOptions()) { SetQuitOnUnload(true); }

// Unloading runs the shut-down, which the base class can no longer reach once this part is gone.
frmMain::~frmMain() { Unload(); }

void frmMain::CreateHotSpot(Label& label, float left, float top, float width, float height)
{
    label.Move(left, top, width, height);
    label.SetBackStyle(BackStyle::Transparent);
    label.SetMouseIcon(LoadCursorResource(IDC_HOTSPOT));
    AddLabel(label);
}

void frmMain::CreateControls()
{
    SetPicture(LoadBitmapResource(IDB_SKIN));

    // A window loaded again starts with an empty list, as the tree it serves is new.
    imlIcons.Clear();

    // The tree is created first so that it is first in the focus order.
    tvwFavorites.reset();
    tvwFavorites = std::make_unique<TreeView>(hWnd(), TwipsToPixelRect(430, 650, 4200, 4300));
    // A control without a font of its own takes the form's.
    SendMessageA(tvwFavorites->Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(GetFont(FontSpec{})), FALSE);
    tvwFavorites->Click = [this] { tvwFavorites_Click(); };
    tvwFavorites->DblClick = [this] { tvwFavorites_DblClick(); };

    picIcon.Create(*this, Place{5160, 1080, 615, 615}, BoxBorder::Sunken, false);
    picIconAfter.Create(*this, Place{6360, 1080, 615, 615}, BoxBorder::Sunken, false);
    picTemp.Create(*this, Place{5760, 360, 480, 480}, BoxBorder::None, false);
    picTemp.SetBackColor(Color::Rgb(255, 255, 255));
    picTemp.SetAutoSize(true);

    // Entry points of the commands, right of the region: the user never sees them, so they are no tab stops
    // (Tab would otherwise reach them unseen and Enter run them).
    cmdSaveIcon.Create(*this, L"保存", Place{7680, 4560, 1095, 495}, false);
    cmdSaveAll.Create(*this, L"全て保存", Place{7680, 5280, 1095, 495}, false);
    cmdChange.Create(*this, L"変更", Place{7680, 6000, 1095, 495}, false);
    cmdQuit.Create(*this, L"終了", Place{7680, 6720, 1095, 495}, false);
    cmdSaveIcon.Click = [this] { cmdSaveIcon_Click(); };
    cmdSaveAll.Click = [this] { cmdSaveAll_Click(); };
    cmdChange.Click = [this] { cmdChange_Click(); };
    cmdQuit.Click = [this] { cmdQuit_Click(); };

    // The picker comes after the buttons in the focus order but lies above the tree, whose clicks it takes
    // while it is shown; the tree clips its drawing so that a repaint of it never paints over the picker.
    uctlIcon.HostSetIcon = [this](const int16_t& i, const int16_t& k, const PicturePtr& p) { return SetIcon(i, k, p); };
    uctlIcon.IconSet = [this] { uctlIcon_IconSet(); };
    uctlIcon.Create(*this, Place{360, 600, 4215, 4215}, false);
    uctlIcon.BringToTop();
    SetWindowLongPtrW(tvwFavorites->Hwnd(), GWL_STYLE,
                      GetWindowLongPtrW(tvwFavorites->Hwnd(), GWL_STYLE) | WS_CLIPSIBLINGS);

    CreateHotSpot(lblQuit, 6660, 320, 495, 495);
    CreateHotSpot(lblSave, 2800, 6400, 870, 255);
    CreateHotSpot(lblChange, 3915, 6400, 870, 255);
    CreateHotSpot(lblUndo, 5640, 6240, 615, 615);
    CreateHotSpot(lblUp, 1030, 5640, 495, 375);
    CreateHotSpot(lblLeft, 720, 6000, 375, 495);
    CreateHotSpot(lblDown, 1030, 6480, 495, 375);
    CreateHotSpot(lblRight, 1560, 6000, 375, 495);
    lblQuit.Click = [this] { lblQuit_Click(); };
    lblSave.Click = [this] { lblSave_Click(); };
    lblChange.Click = [this] { lblChange_Click(); };
    lblUp.Click = [this] { lblUp_Click(); };
    lblUndo.Click = [this] { lblUndo_Click(); };
    lblLeft.Click = [this] { lblLeft_Click(); };
    lblDown.Click = [this] { lblDown_Click(); };
    lblRight.Click = [this] { lblRight_Click(); };

    // The covers are opaque; start-up gives them the skin's colours beneath them.
    lblEndHide.Move(6600, 240, 615, 615);
    AddLabel(lblEndHide);
    lblButtonHide.Move(240, 5550, 6975, 1455);
    AddLabel(lblButtonHide);
    lblButtonHide.MouseDown = [this](const MouseEvent& e) { lblButtonHide_MouseDown(e); };
    lblButtonHide.MouseMove = [this](const MouseEvent& e) { lblButtonHide_MouseMove(e); };
    lblButtonHide.MouseUp = [this](const MouseEvent& e) { lblButtonHide_MouseUp(e); };

    // Above the lower cover, so that it stays usable while the picker is shown.
    CreateHotSpot(lblVersion, 6360, 6240, 615, 615);
    lblVersion.Click = [this] { lblVersion_Click(); };
}

std::optional<LRESULT> frmMain::ChildNotify(NMHDR* nm)
{
    LRESULT result = 0;
    if (tvwFavorites && tvwFavorites->OnNotify(*nm, result))
        return result;
    return std::nullopt;
}
