// User-control containers.
#include "platform/UserControl.h"

#include "platform/Twips.h"

namespace platform {

void UserControl::Create(Container& parent, Place place, bool visible)
{
    DWORD style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | (visible ? WS_VISIBLE : 0);
    CreateCustom("platform.UserControl", WS_EX_CONTROLPARENT, style,
                 TwipsToPixelRect(place), parent.hWnd());
    // Runs last because controls made here need this window as their parent; when CreateCustom
    // raises, it is not reached.
    CreateControls();
}

void UserControl::SetBackColor(Color color)
{
    // Stored even without a window, so that a colour set before Create already shows in the first
    // paint.
    m_backColor = color;
    if (IsCreated())
        Redraw();
}

void UserControl::PaintBackground(HDC dc, const RECT& client)
{
    FillWithColor(dc, client, m_backColor);
}

} // namespace platform
