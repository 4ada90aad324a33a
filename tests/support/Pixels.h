// What a window shows, read back from its own surface, and the system colours set for a test and put back after.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

namespace testsupport {

// The colour of one client pixel of the window as it was last painted.
inline COLORREF PixelAt(HWND hwnd, POINT client)
{
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, client.x, client.y);
    ReleaseDC(hwnd, dc);
    return c;
}

// How many pixels of the client rectangle, less `inset` pixels on each side (a label's border), have another
// colour than `background`: the words drawn there, if they can be seen at all.
inline int PixelsUnlike(HWND hwnd, RECT client, COLORREF background, int inset = 2)
{
    InflateRect(&client, -inset, -inset);
    HDC dc = GetDC(hwnd);
    int unlike = 0;
    for (int y = client.top; y < client.bottom; ++y)
        for (int x = client.left; x < client.right; ++x)
            unlike += GetPixel(dc, x, y) != background ? 1 : 0;
    ReleaseDC(hwnd, dc);
    return unlike;
}

// Some system colours set for as long as the object lives; the old ones come back at its end.
class SystemColors {
public:
    SystemColors(std::initializer_list<std::pair<int, COLORREF>> colors)
    {
        std::vector<int> which;
        std::vector<COLORREF> values;
        for (const auto& [index, value] : colors) {
            which.push_back(index);
            values.push_back(value);
            m_old.push_back(GetSysColor(index));
        }
        m_which = which;
        SetSysColors(static_cast<int>(which.size()), which.data(), values.data());
    }
    ~SystemColors() { SetSysColors(static_cast<int>(m_which.size()), m_which.data(), m_old.data()); }
    SystemColors(const SystemColors&) = delete;
    SystemColors& operator=(const SystemColors&) = delete;

private:
    std::vector<int> m_which;
    std::vector<COLORREF> m_old;
};

// A scheme for the windows whose words are drawn in the window-text colour on the caption-text colour, and the
// background they must then have: the caption-text colour where the words show on it, else the window colour.
struct CaptionScheme {
    COLORREF caption;
    COLORREF background;

    static constexpr COLORREF kWindowText = RGB(0, 0, 0);
    static constexpr COLORREF kWindow = RGB(255, 250, 205);
    [[nodiscard]] SystemColors Apply() const
    {
        return SystemColors({{COLOR_CAPTIONTEXT, caption}, {COLOR_WINDOWTEXT, kWindowText}, {COLOR_WINDOW, kWindow}});
    }
};
inline constexpr CaptionScheme kCaptionSchemes[] = {
    {RGB(255, 255, 255), RGB(255, 255, 255)}, // white under black words: kept
    {RGB(0, 0, 0), CaptionScheme::kWindow}, // black under black words: the window colour instead
};

} // namespace testsupport
