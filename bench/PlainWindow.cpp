// Plain windows for the baselines: a cached picture copied at every paint, or a counter and a bar drawn anew.
#include "PlainWindow.h"

#include "platform/Font.h"

namespace bench {

// Keeps a borderless popup window and a memory bitmap of the same size. With `counter` false,
// painting copies the dirty part of that bitmap; with it true, painting draws the bar and the text
// anew from m_bar and m_text. Step changes those two and forces a repaint of the places concerned,
// which reaches Paint through Procedure before Step returns.
PlainWindow::PlainWindow(int width, int height, bool counter) : m_counter(counter)
{
    // A static initialiser runs once per process, so later windows reuse the class instead of
    // registering the name again.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &PlainWindow::Procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "bench.Plain";
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    m_hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, "bench.Plain", "", WS_POPUP | WS_CLIPCHILDREN, 100, 100, width, height,
                             nullptr, nullptr, GetModuleHandleA(nullptr), this);
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bitmap);
    RECT all{0, 0, width, height};
    FillRect(m_dc, &all, GetSysColorBrush(COLOR_WINDOW));
    for (int y = 0; y < height; y += 8) // something to copy
        PatBlt(m_dc, 0, y, width, 1, BLACKNESS);
    m_font = platform::GetFont(platform::FontSpec{L"ＭＳ ゴシック", 18.0f, true});
    ShowWindow(m_hwnd, SW_SHOWNA);
    UpdateWindow(m_hwnd);
}

PlainWindow::~PlainWindow()
{
    DestroyWindow(m_hwnd);
    // GDI does not delete a bitmap that is still selected into a DC, so the first one goes back in
    // before the deletion.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

void PlainWindow::Step(int done, int total, bool counterShown)
{
    m_text = std::to_string(done) + "/" + std::to_string(total);
    if (counterShown) {
        RECT counter{8, 168, 265, 193};
        RedrawWindow(m_hwnd, &counter, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // The full bar is 257 pixels wide: 3 of 10 gives 771 / 10 = 77. A total of 0 divides by 1
    // instead.
    const int bar = static_cast<int>(257LL * done / (total > 0 ? total : 1));
    if (bar != m_bar) {
        // Only the new pixels are repainted: growing from 77 to 102 redraws x 85 to 110. m_bar is
        // set before the redraw because Paint reads it.
        RECT strip{8 + m_bar, 122, 8 + bar, 163};
        m_bar = bar;
        RedrawWindow(m_hwnd, &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
}

LRESULT CALLBACK PlainWindow::Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE)
        SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    // Still null for messages that arrive before WM_NCCREATE, hence the test of `self` at
    // WM_PAINT.
    auto* self = reinterpret_cast<PlainWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Claims the background as erased; Paint covers the whole dirty rectangle itself in both
    // modes.
    if (msg == WM_ERASEBKGND)
        return 1;
    if (msg == WM_PAINT && self) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        self->Paint(dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void PlainWindow::Paint(HDC dc, const RECT& dirty)
{
    if (!m_counter) {
        BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, m_dc, dirty.left,
               dirty.top, SRCCOPY);
        return;
    }
    FillRect(dc, &dirty, GetSysColorBrush(COLOR_WINDOW));
    RECT bar{8, 122, 8 + m_bar, 163};
    HBRUSH red = CreateSolidBrush(RGB(153, 0, 0));
    FillRect(dc, &bar, red);
    DeleteObject(red);
    HGDIOBJ old = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    RECT counter{8, 168, 265, 193};
    DrawTextA(dc, m_text.c_str(), -1, &counter, DT_CENTER | DT_SINGLELINE);
    SelectObject(dc, old);
}

} // namespace bench
