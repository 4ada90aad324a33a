// The main window's start-up, quit and shut-down.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "platform/App.h"
#include "platform/Color.h"
#include "platform/Handle.h"

#include <windows.h>

using namespace platform;

namespace {

constexpr Color kSkinRed = Color::Rgb(153, 0, 0);
constexpr Color kSkinBeige = Color::Rgb(245, 222, 186);

// Ends the process on the spot: no window is shown and no unload handler runs.
[[noreturn]] void EndProgram() { ExitProcess(0); }

} // namespace

void frmMain::Form_Load()
{
    try {
        if (PrevInstance())
            EndProgram();

        lblEndHide.SetBackColor(kSkinRed);
        lblEndHide.SetVisible(false);
        lblButtonHide.SetBackColor(kSkinBeige);
        lblButtonHide.SetVisible(false);

        SetRegion(RegionHandle(CreateRoundRectRgn(5, 5, 493, 493, 14, 14)), false);

        // The icon picker is laid over the tree here once the window has one.

        SetMainForm(this);
        Show();
        Refresh();
        // No input until the favorites are read.
        SetEnabled(false);

        // The message window and the progress window are loaded here once they are in place.

        m_oFavorites = std::make_unique<favorites::CFavorites_>();

        // The first reading of the favorites, and the end of start-up when it fails, come here.

        SetEnabled(true);
        SetFocus();

        // The question about icons fetched but not saved comes here.
    } catch (...) {
        diagnostics::ReportError(L"frmMain - Form_Load", L"");
        // The rest of start-up is skipped, but the user must still be able to quit.
        if (IsLoaded()) {
            if (!Visible())
                Show();
            SetEnabled(true);
        }
    }
}

void frmMain::Form_Unload()
{
    // The shut-down steps before the store's release (temporary folder, save folder upkeep) come here.
    m_oFavorites.reset();
}

void frmMain::cmdQuit_Click() { Unload(); }

void frmMain::lblQuit_Click() { cmdQuit_Click(); }
