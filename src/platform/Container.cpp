// Painting, mouse routing and notification hand-back of label-hosting windows.
#include "platform/Container.h"

#include "platform/Handle.h"
#include "platform/Twips.h"

#include <utility>

namespace platform {

namespace {
// Keeps an off-screen drawing of a window with its labels, turns raw mouse messages into label or
// background events, and passes child notifications to the objects tied to the child windows.
// Changes only grow m_stale; OnPaint redraws that part of the kept bitmap and copies the dirty
// area to the screen. A press fixes its target in m_press and takes the capture, and later moves
// and releases go to that target until the last button is up or the capture is lost. Child objects
// are found through a window property under this name.
constexpr const char* kReflectProp = "platform.reflect";

int16_t ButtonOf(UINT msg)
{
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return vbLeftButton;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return vbRightButton;
    default: return vbMiddleButton;
    }
}

// Windows sends a double-click message in place of the second button-down, so it counts as a
// press; otherwise OnMouseButton would treat it as a release.
bool IsDown(UINT msg)
{
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK
        || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

int16_t ButtonsHeld(WPARAM keys)
{
    int16_t b = 0;
    if (keys & MK_LBUTTON) b |= vbLeftButton;
    if (keys & MK_RBUTTON) b |= vbRightButton;
    if (keys & MK_MBUTTON) b |= vbMiddleButton;
    return b;
}
} // namespace

void AttachReflectTarget(HWND child, ReflectTarget* target)
{
    // The property holds a bare pointer, so a target must be untied before it is destroyed, as
    // NativeControl's destructor does.
    if (target)
        SetPropA(child, kReflectProp, target);
    else
        RemovePropA(child, kReflectProp);
}

ReflectTarget* FindReflectTarget(HWND child)
{
    // Menu commands and a window's own scroll bars come without a child handle, hence the null
    // test.
    return child ? static_cast<ReflectTarget*>(GetPropA(child, kReflectProp)) : nullptr;
}

void Container::DrawingChanged(const RECT* rc)
{
    RECT all{0, 0, m_drawnSize.cx, m_drawnSize.cy};
    // One bounding rectangle is kept: changes at 0-10 and 50-60 on both axes make 0-60 stale.
    // Before the first paint the whole area is still empty and adds nothing, but that paint marks
    // everything stale itself.
    UnionRect(&m_stale, &m_stale, rc ? rc : &all);
}

void Container::Redraw(const RECT* rc)
{
    DrawingChanged(rc);
    // A window that is not on the screen is painted whole when it is shown.
    if (hWnd() && IsWindowVisible(hWnd()))
        InvalidateRect(hWnd(), rc, FALSE);
}

void Container::LabelChanged(const RECT& clientRect) { Redraw(&clientRect); }

void Container::OnPaint(HDC dc, const RECT& dirty)
{
    RECT client{};
    GetClientRect(hWnd(), &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    if (!m_drawnDc || m_drawnSize.cx != client.right || m_drawnSize.cy != client.bottom) {
        BitmapHandle drawn(CreateCompatibleBitmap(dc, client.right, client.bottom));
        if (!drawn)
            return;
        if (!m_drawnDc)
            m_drawnDc.reset(CreateCompatibleDC(dc));
        // The new bitmap is selected before the old one is released by the assignment below, as
        // GDI does not delete a bitmap that is still selected into a DC.
        SelectObject(m_drawnDc.get(), drawn.get());
        m_drawn = std::move(drawn);
        m_drawnSize = SIZE{client.right, client.bottom};
        m_stale = client;
    }
    // Drawn off-screen and copied at once, so that labels never flicker over the background.
    RECT stale{};
    if (IntersectRect(&stale, &m_stale, &client)) {
        HDC mem = m_drawnDc.get();
        // IntersectClipRect can only shrink the clip region, so without the restore each paint
        // would be confined to the areas of the earlier ones.
        const int saved = SaveDC(mem);
        IntersectClipRect(mem, stale.left, stale.top, stale.right, stale.bottom);
        PaintBackground(mem, client);
        PaintLabels(mem, stale);
        RestoreDC(mem, saved);
    }
    m_stale = RECT{};
    BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, m_drawnDc.get(), dirty.left,
           dirty.top, SRCCOPY);
}

MouseEvent Container::MakeEvent(int16_t button, POINT pt, const Label* on) const
{
    // Positions on a label count from its own corner. With the mouse captured they can be negative
    // or exceed the label's size.
    if (on) {
        RECT rc = on->ClientRect();
        pt.x -= rc.left;
        pt.y -= rc.top;
    }
    return MouseEvent{button, ShiftState(), PixelsToTwipsX(pt.x), PixelsToTwipsY(pt.y)};
}

bool Container::OnMouseButton(UINT msg, POINT pt, WPARAM keys)
{
    int16_t button = ButtonOf(msg);
    if (IsDown(msg)) {
        bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
        // Only the first button down chooses the target; further buttons join the same press, even
        // over another label.
        if (!m_press.active) {
            m_press = Press{true, LabelAt(pt), dbl};
            SetCapture(hWnd());
        }
        m_press.buttons |= button;
        Label* label = m_press.label;
        MouseEvent e = MakeEvent(button, pt, label);
        if (label) {
            if (label->MouseDown) label->MouseDown(e);
            // A left double click on a label thus gives MouseDown, MouseUp, Click, MouseDown,
            // DblClick, MouseUp.
            if (dbl && button == vbLeftButton && label->DblClick) label->DblClick();
        } else {
            BackgroundMouseDown(e);
            if (dbl && button == vbLeftButton) BackgroundDblClick();
        }
        return true;
    }

    m_press.buttons &= ~button;
    Press press = m_press;
    Label* target = press.active ? press.label : LabelAt(pt);
    // The keys tell which buttons are still down. The press is emptied before the capture is
    // released, so that OnCaptureLost, if it is called for this, finds nothing active and sends no
    // second MouseUp. The handlers below work from the copy.
    if (!(keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
        m_press = Press{};
        if (GetCapture() == hWnd())
            ReleaseCapture();
    }
    MouseEvent e = MakeEvent(button, pt, target);
    // A click is a left press and release on the same target; the second release of a double click is none.
    bool click = press.active && !press.dblClick && button == vbLeftButton && LabelAt(pt) == target;
    if (target) {
        if (target->MouseUp) target->MouseUp(e);
        if (click) {
            // The rectangle is read after MouseUp has run, so a label that its handler moved from
            // under the mouse gets no Click.
            RECT rc = target->ClientRect();
            if (PtInRect(&rc, pt) && target->Click) target->Click();
        }
    } else {
        BackgroundMouseUp(e);
        RECT client{};
        GetClientRect(hWnd(), &client);
        // LabelAt finding no label does not prove that the point is inside the window, as captured
        // releases also arrive from outside.
        if (click && PtInRect(&client, pt))
            BackgroundClick();
    }
    return true;
}

bool Container::OnMouseMove(POINT pt, WPARAM keys)
{
    Label* target = m_press.active ? m_press.label : LabelAt(pt);
    MouseEvent e = MakeEvent(ButtonsHeld(keys), pt, target);
    if (target) {
        if (target->MouseMove) target->MouseMove(e);
    } else {
        BackgroundMouseMove(e);
    }
    return true;
}

bool Container::OnSetCursor(POINT pt)
{
    Label* label = LabelAt(pt);
    HCURSOR cursor = label && label->MouseIcon() ? label->MouseIcon() : m_cursor;
    if (!cursor)
        return false;
    SetCursor(cursor);
    return true;
}

void Container::OnCaptureLost()
{
    // Another window or the system took the mouse while a press held it: the press ends here as if its buttons
    // were released (without a click), so that its target never waits for a release that goes elsewhere.
    const Press press = std::exchange(m_press, Press{});
    if (!press.active)
        return;
    POINT pt{};
    // The release is placed where the cursor is now, and each button still held gets its own
    // MouseUp.
    GetCursorPos(&pt);
    ScreenToClient(hWnd(), &pt);
    for (int16_t button : {vbLeftButton, vbRightButton, vbMiddleButton}) {
        if (!(press.buttons & button))
            continue;
        MouseEvent e = MakeEvent(button, pt, press.label);
        if (!press.label)
            BackgroundMouseUp(e);
        else if (press.label->MouseUp)
            press.label->MouseUp(e);
    }
}

bool Container::OnCommand(WPARAM wp, LPARAM lp, LRESULT& result)
{
    ReflectTarget* t = FindReflectTarget(reinterpret_cast<HWND>(lp));
    if (!t || !t->OnReflectedCommand(HIWORD(wp)))
        return false;
    result = 0;
    return true;
}

bool Container::OnNotify(NMHDR* nm, LRESULT& result)
{
    if (ReflectTarget* t = FindReflectTarget(nm->hwndFrom)) {
        if (auto r = t->OnReflectedNotify(nm)) {
            result = *r;
            return true;
        }
    }
    // Also reached when a tied object declines the notification. A result of 0 counts as an
    // answer, since only an empty optional means unhandled.
    if (auto r = ChildNotify(nm)) {
        result = *r;
        return true;
    }
    return false;
}

bool Container::OnScroll(UINT, WPARAM wp, LPARAM lp)
{
    ReflectTarget* t = FindReflectTarget(reinterpret_cast<HWND>(lp));
    // Only the scroll code is passed on; HScrollBar asks Windows for the thumb position itself.
    return t && t->OnReflectedScroll(LOWORD(wp));
}

} // namespace platform
