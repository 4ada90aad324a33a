// Top-level borderless forms: loading, unloading, showing, background, region and focus.
#include "platform/Form.h"

#include "platform/Error.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "platform/Twips.h"

namespace platform {

Form::~Form()
{
    // Destroyed without Form_Unload: the derived part that would run it is already gone.
    Destroy();
}

void Form::Load()
{
    if (IsLoaded())
        return;
    DWORD ex = m_options.showInTaskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    RECT rc = TwipsToPixelRect(m_options.left, m_options.top, m_options.width, m_options.height);
    CreateCustom("platform.Form", ex, WS_POPUP | WS_CLIPCHILDREN, rc, nullptr, m_options.caption);
    if (m_options.iconResource) {
        SendMessageA(hWnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconResource(m_options.iconResource)));
        SendMessageA(hWnd(), WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(LoadIconResource(m_options.iconResource, GetSystemMetrics(SM_CXSMICON))));
    }
    CreateControls();
    Form_Load();
}

void Form::Unload()
{
    if (!IsLoaded() || m_unloading)
        return;
    m_unloading = true;
    struct Reset {
        Form& f;
        ~Reset()
        {
            f.Destroy();
            f.m_unloading = false;
            f.m_lastFocus = nullptr;
            f.m_closeHeld = false;
            f.m_sessionAsked = false;
            f.m_sessionEnded = false;
        }
    } reset{*this};
    Form_Unload();
}

void Form::OnDestroyed()
{
    if (m_quitOnUnload)
        PostQuitMessage(0);
}

void Form::Show()
{
    Load();
    ShowWindow(hWnd(), SW_SHOW);
    UpdateWindow(hWnd());
}

void Form::Hide()
{
    if (IsLoaded())
        ShowWindow(hWnd(), SW_HIDE);
}

void Form::SetFocus()
{
    if (!IsLoaded() || !Visible() || !Enabled())
        Raise(errInvalidArgument);
    SetForegroundWindow(hWnd());
    ::SetFocus(hWnd());
}

void Form::SetCaption(const std::wstring& caption)
{
    m_options.caption = caption;
    if (IsLoaded())
        SetWindowTextA(hWnd(), ToAnsi(caption).c_str());
}

void Form::SetBackColor(Color color)
{
    m_options.backColor = color;
    if (IsLoaded())
        Redraw();
}

void Form::SetPicture(PicturePtr picture)
{
    m_picture = std::move(picture);
    if (IsLoaded())
        Redraw();
}

void Form::SetRegion(RegionHandle region, bool redraw)
{
    if (!IsLoaded())
        Raise(errNoObject);
    if (!SetWindowRgn(hWnd(), region.get(), redraw))
        RaiseLastError(); // the region stays ours and is deleted with `region`
    (void)region.release();
}

void Form::PaintBackground(HDC dc, const RECT& client)
{
    FillWithColor(dc, client, m_options.backColor);
    if (m_picture)
        m_picture->Draw(dc, 0, 0);
}

Form::Busy::Busy(Form& form) noexcept : m_form(form) { ++m_form.m_busy; }

Form::Busy::~Busy()
{
    if (--m_form.m_busy > 0)
        return;
    // A question about the session's end has done its work: the waits are over, and the session's own answer
    // (WM_ENDSESSION) comes to the idle form.
    m_form.m_sessionAsked = false;
    if (!(m_form.m_closeHeld || m_form.m_sessionEnded) || !m_form.IsLoaded())
        return;
    // Closed from the message loop, where nothing of the operation is left on the stack. A session's end that
    // the loop delivers first closes the form there all the same.
    PostMessageA(m_form.hWnd(), WM_CLOSE, 0, 0);
}

bool Form::OnClose()
{
    if (m_options.ignoresClose)
        return true;
    if (IsBusy())
        m_closeHeld = true;
    else
        Unload();
    return true;
}

void Form::OnQueryEndSession()
{
    // Asked while an operation runs: its question must end now, or the session would wait on the user.
    if (!m_options.ignoresClose && IsBusy())
        m_sessionAsked = true;
}

bool Form::OnEndSession(bool ending)
{
    if (m_options.ignoresClose)
        return true;
    if (!ending) {
        m_sessionAsked = false; // the log-off was cancelled: the program goes on
        return true;
    }
    // The session may end as soon as this returns, so an idle form closes here and now.
    if (IsBusy())
        m_sessionEnded = true;
    else
        Unload();
    return true;
}

void Form::OnActivate(bool active)
{
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(hWnd(), focus))
            m_lastFocus = focus;
    }
}

bool Form::OnSetFocus()
{
    // The child that held the focus last takes it back; the first tab stop the first time.
    HWND target = (m_lastFocus && IsWindow(m_lastFocus) && IsChild(hWnd(), m_lastFocus)) ? m_lastFocus : nullptr;
    if (!target) {
        for (HWND c = GetWindow(hWnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            LONG_PTR style = GetWindowLongPtrA(c, GWL_STYLE);
            if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && IsWindowEnabled(c)) {
                target = c;
                break;
            }
        }
    }
    if (!target)
        return false;
    ::SetFocus(target);
    return true;
}

int RunMessageLoop()
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

} // namespace platform
