// The main window's questions and notices, and the place of the dialogs over its tree.
#include "mainwindow/frmMain.h"

#include "diagnostics/Common.h"
#include "dialogs/frmMessage.h"
#include "dialogs/frmProgress.h"
#include "platform/Int16.h"
#include "platform/Twips.h"

#include <windows.h>

#include <cstdint>
#include <optional>

using namespace platform;

Place frmMain::TreePlace() const
{
    RECT tree{};
    GetWindowRect(tvwFavorites->Hwnd(), &tree);
    MapWindowPoints(HWND_DESKTOP, hWnd(), reinterpret_cast<POINT*>(&tree), 2);
    return Place{PixelsToTwipsX(tree.left), PixelsToTwipsY(tree.top), PixelsToTwipsX(tree.right - tree.left),
                 PixelsToTwipsY(tree.bottom - tree.top)};
}

frmMain::DialogPlace frmMain::DialogPosition() const
{
    const Place tree = TreePlace();
    // Beyond 16 bits a sum is held at the range's end, so that a window moved far off the screen still gets its
    // dialogs (off the screen with it) instead of failing the operation.
    const int16_t iY = RoundToInt16Clamped(Top() + tree.top);
    const int16_t iX = RoundToInt16Clamped(Left() + tree.left);
    return DialogPlace{iX, iY};
}

int16_t frmMain::SetMessage(const std::wstring& sMessage, int16_t iType)
{
    std::optional<int16_t> answer;
    try {
        SetEnabled(false);
        answer = dialogs::frmMessage::Instance().ShowMessage(sMessage, iType);
        SetEnabled(true);
        SetFocus();
        return *answer;
    } catch (...) {
        diagnostics::ReportError(L"frmMain - SetMessage", L"");
        // Whatever failed, the window never stays without input.
        if (IsLoaded())
            EnableWindow(hWnd(), TRUE);
        return answer.value_or(0);
    }
}

int16_t frmMain::ShowNodeProgress(const std::wstring& sMessage)
{
    dialogs::frmProgress& progress = dialogs::frmProgress::Instance();
    progress.Load();
    const DialogPlace place = DialogPosition();
    progress.SetPosition(place.iX, place.iY);
    progress.Show();
    const int16_t count = ToInt16(static_cast<long long>(tvwFavorites->Nodes().Count()));
    progress.SetProgress(Add16(count, 1));
    progress.SetMessage(sMessage);
    progress.SetNumLabelVisible(false);
    progress.Refresh();
    return count;
}
