// The main window's start-up, quit and shut-down.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "dialogs/frmMessage.h"
#include "dialogs/frmProgress.h"
#include "platform/App.h"
#include "platform/Color.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "platform/Int16.h"

#include <windows.h>

using namespace platform;
using dialogs::frmMessage;
using dialogs::frmProgress;

namespace {

constexpr Color kSkinRed = Color::Rgb(153, 0, 0);
constexpr Color kSkinBeige = Color::Rgb(245, 222, 186);

// Ends the process on the spot: no window is shown and no unload handler runs.
[[noreturn]] void EndProgram() { ExitProcess(0); }

// Runs the steps of the shut-down one by one: a failing step is reported (the first failure only) and the
// next step still runs, so that the program always ends with its dialogs unloaded and its store released.
class ShutdownSteps {
public:
    template <typename Step> bool Run(Step&& step)
    {
        try {
            step();
            return true;
        } catch (...) {
            if (!m_reported)
                diagnostics::ReportError(L"frmMain - Form_Unload", L"");
            m_reported = true;
            return false;
        }
    }

private:
    bool m_reported = false;
};

} // namespace

void frmMain::Form_Load()
{
    // The reading's passes of the event queue may bring a close request: it waits for the end of the start-up.
    Busy busy(*this);
    try {
        if (PrevInstance())
            EndProgram();

        lblEndHide.SetBackColor(kSkinRed);
        lblEndHide.SetVisible(false);
        lblButtonHide.SetBackColor(kSkinBeige);
        lblButtonHide.SetVisible(false);

        SetRegion(RegionHandle(CreateRoundRectRgn(5, 5, 493, 493, 14, 14)), false);

        // The picker lies exactly over the tree and stays hidden until a change shows it.
        const Place tree = TreePlace();
        uctlIcon.SetLeft(tree.left);
        uctlIcon.SetTop(tree.top);
        uctlIcon.SetWidth(tree.width);
        uctlIcon.SetHeight(tree.height);

        SetMainForm(this);
        Show();
        Refresh();
        // No input until the favorites are read.
        SetEnabled(false);

        const DialogPlace place = DialogPosition();
        frmMessage& message = frmMessage::Instance();
        message.Load();
        message.SetPosition(place.iX, place.iY);
        message.Hide();

        frmProgress& progress = frmProgress::Instance();
        progress.Load();
        progress.SetPosition(place.iX, place.iY);
        progress.Show();
        progress.SetMessage(L"Now Loading...");
        progress.Refresh();

        m_oFavorites = std::make_unique<favorites::CFavorites_>();

        if (!GetFavorites()) {
            // The user has seen the notice, when there was one; unloading runs the shut-down.
            progress.Unload();
            Unload();
            return;
        }
        progress.Unload();

        SetEnabled(true);
        SetFocus();

        // Icons fetched from the web while reading are lost at shut-down unless saved.
        if (CheckSavedFavorite() && SetMessage(L"未保存のアイコンをすべて保存しますか？", 4) == 6)
            cmdSaveAll_Click();
    } catch (...) {
        diagnostics::ReportError(L"frmMain - Form_Load", L"");
        // The rest of start-up is skipped, but the user must still be able to quit: nothing stays over the
        // window and it takes input again.
        try {
            frmProgress::Instance().Unload();
            if (IsLoaded()) {
                if (!Visible())
                    Show();
                SetEnabled(true);
            }
        } catch (...) {
        }
    }
}

void frmMain::Form_Unload()
{
    ShutdownSteps steps;
    frmProgress& progress = frmProgress::Instance();
    // Without a store start-up never found the Favorites folder, so there is no save folder of ours to tend.
    const bool bStore = m_oFavorites != nullptr;
    const std::wstring sSavePath = SavePath();

    if (bStore)
        steps.Run([&] { (void)m_oFavorites->ClearTempFolder(); });
    steps.Run([&] {
        progress.Load();
        const DialogPlace place = DialogPosition();
        progress.SetPosition(place.iX, place.iY);
        progress.Show();
    });
    if (bStore)
        steps.Run([&] {
            const int16_t n = CountFiles(FileSystem().GetFolder(sSavePath));
            progress.SetProgress(Add16(n, 1));
        });
    steps.Run([&] {
        progress.SetMessage(L"Now Finishing...");
        progress.SetNumLabelVisible(true);
        progress.Refresh();
    });
    // A missing save folder has nothing to prune (and its failure is already reported above).
    if (bStore)
        steps.Run([&] {
            if (FileSystem().FolderExists(sSavePath))
                (void)m_oFavorites->ArrangeIcon(m_sFavPath, sSavePath);
        });
    SleepMs(500);
    steps.Run([&] { progress.Unload(); });
    steps.Run([&] { frmMessage::Instance().Unload(); });
    m_oFavorites.reset();
}

favorites::CFavorites_& frmMain::Store() const
{
    if (!m_oFavorites)
        Raise(errNoObject);
    return *m_oFavorites;
}

int16_t frmMain::CountFiles(const Folder& oFolder)
{
    try {
        int16_t count = ToInt16(static_cast<long long>(oFolder.FileCount()));
        for (const Folder& subFolder : oFolder.SubFolders())
            count = Add16(count, CountFiles(subFolder));
        return count;
    } catch (...) {
        // Quiet: this level and everything below it count as nothing.
        return 0;
    }
}

void frmMain::cmdQuit_Click() { Unload(); }

void frmMain::lblQuit_Click() { cmdQuit_Click(); }
