// Command buttons, horizontal scroll bars and progress bars.
#include "platform/Controls.h"

#include "platform/App.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "platform/Twips.h"

#include <algorithm>
#include <cmath>
#include <commctrl.h>

namespace platform {

// Wraps native buttons, scroll bars and progress bars as child windows whose notifications come
// back to their objects. CreateNative makes the window and ties it to the object, after which the
// Container passes commands and scroll codes to the OnReflected methods, and these raise Click,
// Change or Scroll. The scroll bar keeps its own range and value and pushes them to Windows
// through Apply. The destructor unties a window that still exists, so that no later notification
// reaches a destroyed object.
NativeControl::~NativeControl()
{
    if (hWnd())
        AttachReflectTarget(hWnd(), nullptr);
}

void NativeControl::CreateNative(Container& parent, const char* className, DWORD style, Place place,
                                 const std::wstring& text, DWORD exStyle)
{
    RECT rc = TwipsToPixelRect(place);
    std::string caption = ToAnsi(text);
    // The child gets no control id (the null menu argument); its parent recognises it by window
    // handle alone.
    HWND hwnd = CreateWindowExA(exStyle, className, caption.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, rc.left,
                                rc.top, rc.right - rc.left, rc.bottom - rc.top, parent.hWnd(), nullptr, Instance(),
                                nullptr);
    if (!hwnd)
        RaiseLastError();
    Adopt(hwnd);
    AttachReflectTarget(hwnd, this);
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetFont(FontSpec{})), FALSE);
}

void Button::Create(Container& parent, const std::wstring& caption, Place place, bool tabStop, bool visible)
{
    CreateNative(parent, "BUTTON", BS_PUSHBUTTON | (tabStop ? WS_TABSTOP : 0) | (visible ? WS_VISIBLE : 0), place,
                 caption);
}

void Button::SetCaption(const std::wstring& caption) { SetWindowTextA(hWnd(), ToAnsi(caption).c_str()); }

bool Button::OnReflectedCommand(WORD code)
{
    if (code != BN_CLICKED)
        return false;
    if (Click)
        Click();
    return true;
}

void HScrollBar::Create(Container& parent, Place place, bool visible)
{
    CreateNative(parent, "SCROLLBAR", SBS_HORZ | WS_TABSTOP | (visible ? WS_VISIBLE : 0), place);
    Apply();
}

void HScrollBar::Apply()
{
    // Values set before the window exists are only stored; Create sends them with its own Apply.
    if (!hWnd())
        return;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    // With an empty range, such as a single page from 0 to 0, the bar is disabled instead of
    // hidden.
    si.fMask = SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = m_min;
    si.nMax = m_max;
    si.nPos = m_value;
    SetScrollInfo(hWnd(), SB_CTL, &si, TRUE);
}

void HScrollBar::SetMin(int16_t v)
{
    m_min = v;
    m_value = std::max(m_value, v);
    Apply();
}

void HScrollBar::SetMax(int16_t v)
{
    m_max = v;
    // The value follows the new limit without raising Change: at 5, a maximum of 2 makes it 2
    // silently.
    m_value = std::min(m_value, v);
    Apply();
}

void HScrollBar::SetValue(int16_t v)
{
    if (v < std::min(m_min, m_max) || v > std::max(m_min, m_max))
        Raise(errInvalidArgument);
    Update(v, false);
}

void HScrollBar::Update(int value, bool scrolling)
{
    // Steps are clamped as int before narrowing to 16 bits. At a maximum of 3, one step right asks
    // for 4, gets 3 and raises no Change.
    value = std::clamp(value, static_cast<int>(std::min(m_min, m_max)), static_cast<int>(std::max(m_min, m_max)));
    bool changed = value != m_value;
    // Stored before the handlers run, because they read the new value back through Value.
    m_value = static_cast<int16_t>(value);
    Apply();
    if (scrolling) {
        if (Scroll) Scroll();
    } else if (changed && Change) {
        Change();
    }
}

bool HScrollBar::OnReflectedScroll(WORD code)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(hWnd(), SB_CTL, &si);
    switch (code) {
    case SB_LINELEFT: Update(m_value - m_small, false); break;
    case SB_LINERIGHT: Update(m_value + m_small, false); break;
    case SB_PAGELEFT: Update(m_value - m_large, false); break;
    case SB_PAGERIGHT: Update(m_value + m_large, false); break;
    case SB_LEFT: Update(m_min, false); break;
    case SB_RIGHT: Update(m_max, false); break;
    case SB_THUMBTRACK: Update(si.nTrackPos, true); break;
    // Tracking has normally stored this position already, so letting go of a thumb dragged from 0
    // to 2 raises no Change after the Scroll events.
    case SB_THUMBPOSITION: Update(si.nTrackPos, false); break;
    default: break;
    }
    return true;
}

void ProgressBar::Create(Container& parent, Place place, bool visible)
{
    // The progress bar's window class must be registered before the first one is created; the
    // static does this once per process.
    static const bool ready = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)ready;
    CreateNative(parent, PROGRESS_CLASSA, visible ? WS_VISIBLE : 0, place);
}

void ProgressBar::SetMax(float max)
{
    // Written as a negation so that NaN is refused too.
    if (!(max > 0) || max > 65535)
        Raise(errInvalidArgument);
    m_max = max;
    SendMessageA(hWnd(), PBM_SETRANGE32, 0, static_cast<LPARAM>(std::lround(max)));
}

void ProgressBar::SetValue(float value)
{
    SendMessageA(hWnd(), PBM_SETPOS, static_cast<WPARAM>(std::lround(std::clamp(value, 0.0f, m_max))), 0);
}

} // namespace platform
