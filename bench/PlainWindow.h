// The baselines' stand-ins for the main window and the progress window: plain windows that paint the least.
#pragma once

#include <windows.h>

#include <string>

namespace bench {

// A shown top-level window of a given size whose paint copies from a picture drawn once, or that paints
// a counter (and the bar above it) on a plain background as the progress window does.
class PlainWindow {
public:
    PlainWindow(int width, int height, bool counter);
    ~PlainWindow();
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    [[nodiscard]] HWND hWnd() const { return m_hwnd; }

    // One step: the counter's text and its place repainted (when the counter shows), and the bar's strip
    // when it grew by a pixel.
    void Step(int done, int total, bool counterShown = true);
    void Repaint() { RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void Paint(HDC dc, const RECT& dirty);

    HWND m_hwnd = nullptr;
    bool m_counter;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    HFONT m_font = nullptr;
    std::string m_text;
    int m_bar = 0;
};

// One progress step as the plainest program makes it: the progress window's step, then one synchronous
// repaint of the main window's stand-in.
inline void ProgressStep(PlainWindow& progress, PlainWindow& main, int done, int total, bool counterShown)
{
    progress.Step(done, total, counterShown);
    main.Repaint();
}

} // namespace bench
