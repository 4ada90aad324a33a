// The window base, its place in twips and the one window procedure of our classes.
#include "platform/Window.h"

#include "platform/App.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/Twips.h"

#include <set>
#include <utility>

namespace platform {

Window::~Window() { Destroy(); }

// Safe to call repeatedly: without a handle it does nothing.
void Window::Destroy() noexcept
{
    // The handle is taken out first because DestroyWindow sends messages before it returns, and
    // code they reach must find no window here. IsWindow covers a handle whose window has already
    // gone.
    HWND h = std::exchange(m_hwnd, nullptr);
    if (h && IsWindow(h))
        DestroyWindow(h);
}

// Screen coordinates for a top-level window, the parent's client coordinates for a child. Raises
// errNoObject without a window, and so do the getters, setters and Move that go through it.
RECT Window::PlaceInPixels() const
{
    RECT rc{};
    if (!m_hwnd)
        Raise(errNoObject);
    GetWindowRect(m_hwnd, &rc);
    HWND parent = (GetWindowLongPtrA(m_hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(m_hwnd) : nullptr;
    // A RECT is two POINTs in a row, so the count 2 maps both corners in one call.
    if (parent)
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void Window::SetPlaceInPixels(const RECT& rc)
{
    if (!SetWindowPos(m_hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                      SWP_NOZORDER | SWP_NOACTIVATE))
        RaiseLastError();
}

float Window::Left() const { return PixelsToTwipsX(PlaceInPixels().left); }
float Window::Top() const { return PixelsToTwipsY(PlaceInPixels().top); }
float Window::Width() const { RECT rc = PlaceInPixels(); return PixelsToTwipsX(rc.right - rc.left); }
float Window::Height() const { RECT rc = PlaceInPixels(); return PixelsToTwipsY(rc.bottom - rc.top); }

// Each setter passes the values it does not change through Move as well. Rounding to the nearest
// pixel brings them back unchanged: at 15 twips per pixel, 10 pixels become 150 twips and then 10
// again. SetLeft and SetTop leave out the size, whose default of -1 keeps it.
void Window::SetLeft(float twips) { Move(twips, Top()); }
void Window::SetTop(float twips) { Move(Left(), twips); }
void Window::SetWidth(float twips) { Move(Left(), Top(), twips, Height()); }
void Window::SetHeight(float twips) { Move(Left(), Top(), Width(), twips); }

void Window::Move(float left, float top, float width, float height)
{
    RECT now = PlaceInPixels();
    int x = TwipsToPixelsX(left), y = TwipsToPixelsY(top);
    // A kept size is taken straight from the window in pixels and is not converted at all.
    int cx = width < 0 ? now.right - now.left : TwipsToPixelsX(width);
    int cy = height < 0 ? now.bottom - now.top : TwipsToPixelsY(height);
    SetPlaceInPixels(RECT{x, y, x + cx, y + cy});
}

SIZE Window::ClientSize() const
{
    RECT rc{};
    if (m_hwnd)
        GetClientRect(m_hwnd, &rc);
    // A client rectangle starts at 0,0, so its right and bottom are the size. Without a window the
    // size is 0 by 0.
    return SIZE{rc.right, rc.bottom};
}

// Reads the window's own style bit, not IsWindowVisible: a shown child of a hidden parent still
// counts as visible.
bool Window::Visible() const { return m_hwnd && (GetWindowLongPtrA(m_hwnd, GWL_STYLE) & WS_VISIBLE); }

void Window::SetVisible(bool visible)
{
    if (!m_hwnd)
        Raise(errNoObject);
    // SW_SHOWNA shows the window without activating it, so the active window stays as it is.
    ShowWindow(m_hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

bool Window::Enabled() const { return m_hwnd && IsWindowEnabled(m_hwnd); }

void Window::SetEnabled(bool enabled)
{
    if (!m_hwnd)
        Raise(errNoObject);
    EnableWindow(m_hwnd, enabled);
}

void Window::Refresh()
{
    // A window that is not on the screen has nothing to repaint; it is painted whole when it is shown.
    if (m_hwnd && IsWindowVisible(m_hwnd))
        RedrawWindow(
            m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
}

void Window::Update()
{
    if (m_hwnd)
        UpdateWindow(m_hwnd);
}

void Window::Repaint()
{
    if (!m_hwnd)
        return;
    // This window is invalidated and painted alone first. The second call invalidates nothing, so
    // it paints only children that already had an area waiting.
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Window::BringToTop()
{
    if (!m_hwnd)
        Raise(errNoObject);
    SetWindowPos(m_hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Runs before ~Window destroys the window. With the slot at 0, Procedure hands the remaining
// messages to DefWindowProcA, so OnDestroyed is not called on this path; it is called when the
// window goes while the object lives.
CustomWindow::~CustomWindow()
{
    // The derived parts are gone: no message may reach their handlers any more.
    if (hWnd())
        SetWindowLongPtrA(hWnd(), GWLP_USERDATA, 0);
}

void CustomWindow::CreateCustom(const char* className, DWORD exStyle, DWORD style, const RECT& rc, HWND parent,
                                std::wstring_view text, HCURSOR classCursor, UINT classStyle)
{
    // Shared by all objects of all derived classes. The cursor and style of the first call for a
    // class name hold for every later window of that name; what later calls pass for these two is
    // ignored.
    static std::set<std::string> registered;
    if (!registered.contains(className)) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        // Without CS_DBLCLKS Windows sends no double-click messages, and the DBLCLK cases in
        // HandleMessage would not be reached.
        wc.style = CS_DBLCLKS | classStyle;
        wc.lpfnWndProc = &CustomWindow::Procedure;
        wc.hInstance = Instance();
        wc.hCursor = classCursor ? classCursor : LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
        wc.lpszClassName = className;
        if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            RaiseLastError();
        registered.insert(className);
    }
    std::string caption = ToAnsi(text);
    // The object travels as the creation parameter, and Procedure adopts the handle during
    // WM_NCCREATE. hWnd() is therefore already set for the messages sent inside this call, and the
    // returned handle only serves to detect failure.
    HWND hwnd = CreateWindowExA(exStyle, className, caption.c_str(), style, rc.left, rc.top, rc.right - rc.left,
                                rc.bottom - rc.top, parent, nullptr, Instance(), this);
    if (!hwnd)
        RaiseLastError();
}

LRESULT CALLBACK CustomWindow::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept
{
    // Ties window and object together. A message that comes before this one, such as
    // WM_GETMINMAXINFO, finds the slot empty and gets the default handling below.
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<CustomWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->Adopt(hwnd);
    }
    auto* self = reinterpret_cast<CustomWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(hwnd, msg, wp, lp);
    // The last message of a window. The link is cut in both directions before OnDestroyed runs, so
    // the handler sees IsCreated() as false. Afterwards only the hwnd parameter is used, since the
    // object no longer holds the handle.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->Forget();
        try {
            self->OnDestroyed();
        } catch (...) {
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    try {
        return self->HandleMessage(msg, wp, lp);
    } catch (...) {
        // Handlers report their own errors; whatever still arrives here must not unwind into Windows.
        OutputDebugStringA("platform: an error reached the window procedure\n");
        return 0;
    }
}

// A handler that returns true ends the message here; false leads on to Default. Handlers without a
// result, such as OnSize and OnActivate, are always followed by Default.
LRESULT CustomWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT result = 0;
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // OnPaint draws everything, double-buffered
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(hWnd(), &ps);
        if (dc)
            OnPaint(dc, ps.rcPaint);
        EndPaint(hWnd(), &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        // The casts to short keep the sign: with the mouse captured, a point left of the window
        // arrives as 0xFFFB, which must become -5 and not 65531.
        if (OnMouseButton(msg, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp))
            return 0;
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove(POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp))
            return 0;
        break;
    case WM_SETCURSOR:
        // Child windows pass this message up to their parent, so wp is compared with our own
        // handle. Over a child, or over the frame, the default handling chooses the cursor.
        if (reinterpret_cast<HWND>(wp) == hWnd() && LOWORD(lp) == HTCLIENT) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(hWnd(), &pt);
            if (OnSetCursor(pt))
                return TRUE;
        }
        break;
    case WM_COMMAND:
        if (OnCommand(wp, lp, result))
            return result;
        break;
    case WM_NOTIFY:
        if (OnNotify(reinterpret_cast<NMHDR*>(lp), result))
            return result;
        break;
    case WM_HSCROLL: case WM_VSCROLL:
        if (OnScroll(msg, wp, lp))
            return 0;
        break;
    case WM_CLOSE:
        if (OnClose())
            return 0;
        break;
    case WM_QUERYENDSESSION:
        OnQueryEndSession();
        return TRUE; // the session may end
    case WM_ENDSESSION:
        if (OnEndSession(wp != 0))
            return 0;
        break;
    case WM_ACTIVATE:
        // Only the low word tells the activation state; the high word says whether the window is
        // minimized.
        OnActivate(LOWORD(wp) != WA_INACTIVE);
        break;
    case WM_SETFOCUS:
        if (OnSetFocus())
            return 0;
        break;
    case WM_SIZE:
        OnSize();
        break;
    case WM_CAPTURECHANGED:
        OnCaptureLost();
        break;
    default:
        break;
    }
    return Default(msg, wp, lp);
}

int16_t ShiftState()
{
    int16_t s = 0;
    // GetKeyState sets the high bit of its short while a key is down, which makes the value
    // negative. Shift and Ctrl together give 1 + 2 = 3.
    if (GetKeyState(VK_SHIFT) < 0) s |= 1;
    if (GetKeyState(VK_CONTROL) < 0) s |= 2;
    if (GetKeyState(VK_MENU) < 0) s |= 4;
    return s;
}

} // namespace platform
