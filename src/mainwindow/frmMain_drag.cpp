// Dragging the borderless window by its background or the lower cover, and the version message.
#include "mainwindow/frmMain.h"

#include "dialogs/frmMessage.h"
#include "platform/Int16.h"

#include <string>

using namespace platform;

// The kept point is in the pressed control's own coordinates, and that control moves with the window, so moving
// the window by the offset keeps the pressed point under the pointer. The forms layer keeps the moves and the
// release on the control pressed first, so a drag that crosses from the cover onto the background never jumps.
void frmMain::Form_MouseDown(const MouseEvent& e)
{
    if (e.button != vbLeftButton)
        return;
    m_bDragging = true;
    m_fDragX = e.x;
    m_fDragY = e.y;
}

void frmMain::Form_MouseMove(const MouseEvent& e)
{
    if (!m_bDragging)
        return;
    // An offset beyond 16 bits (a pointer far from a window placed far off the screen) is held at the range's
    // end: the window still follows, a step at a time.
    const int16_t dx = RoundToInt16Clamped(e.x - m_fDragX);
    const int16_t dy = RoundToInt16Clamped(e.y - m_fDragY);
    SetLeft(Left() + dx);
    SetTop(Top() + dy);

    // The message window keeps lying over the tree, placed from where the window really went.
    const DialogPlace place = DialogPosition();
    dialogs::frmMessage::Instance().SetPosition(place.iX, place.iY);
}

void frmMain::Form_MouseUp(const MouseEvent& e)
{
    if (e.button == vbLeftButton)
        m_bDragging = false;
}

void frmMain::lblButtonHide_MouseDown(const MouseEvent& e) { Form_MouseDown(e); }
void frmMain::lblButtonHide_MouseMove(const MouseEvent& e) { Form_MouseMove(e); }
void frmMain::lblButtonHide_MouseUp(const MouseEvent& e) { Form_MouseUp(e); }

void frmMain::lblVersion_Click()
{
    try {
        const std::wstring sLine(25, L'=');
        std::wstring sMessage = L"ゆらぺんと Ver.";
        sMessage += L"1.03";
        sMessage += L"\r\n\r\n";
        sMessage += sLine + L"\r\n";
        sMessage += L"企画・設計 : 開発チーム\r\n";
        sMessage += L"プログラム : 開発チーム\r\n";
        sMessage += L"デザイン   : 開発チーム\r\n";
        sMessage += sLine + L"\r\n";
        sMessage += L"ご利用ありがとうございます";
        (void)SetMessage(sMessage, 0);
    } catch (...) {
        // Quiet: the message is then not shown.
    }
}
