// A colour as the forms layer takes it: an RGB value or a Windows system colour by its number.
#pragma once

#include "platform/Handle.h"

#include <windows.h>

namespace platform {

class Color {
public:
    [[nodiscard]] static constexpr Color Rgb(int r, int g, int b) { return Color(false, RGB(r, g, b)); }
    // COLOR_WINDOW (5), COLOR_WINDOWTEXT (8), COLOR_CAPTIONTEXT (9), ...
    [[nodiscard]] static constexpr Color System(int index) { return Color(true, static_cast<DWORD>(index)); }

    // The colour to draw with now (system colours are read at each call, so they follow the settings).
    [[nodiscard]] COLORREF Resolve() const { return m_system ? GetSysColor(static_cast<int>(m_value)) : m_value; }
    [[nodiscard]] bool IsSystem() const noexcept { return m_system; }
    // The system colour's number (COLOR_WINDOW, ...); -1 for an RGB value.
    [[nodiscard]] int SystemIndex() const noexcept { return m_system ? static_cast<int>(m_value) : -1; }

    constexpr bool operator==(const Color&) const = default;

private:
    constexpr Color(bool system, DWORD value) : m_system(system), m_value(value) {}
    bool m_system;
    DWORD m_value;
};

inline constexpr Color kWindowBackground = Color::System(COLOR_WINDOW);
inline constexpr Color kWindowText = Color::System(COLOR_WINDOWTEXT);
inline constexpr Color kCaptionText = Color::System(COLOR_CAPTIONTEXT);
inline constexpr Color kButtonFace = Color::System(COLOR_BTNFACE);

// The contrast ratio of two colours as WCAG defines it: from 1 (the same luminance) to 21 (black and white).
[[nodiscard]] double ContrastRatio(COLORREF a, COLORREF b);

// The background of the windows whose words are drawn in the window-text colour on the caption-text colour, as
// on the systems the skin was drawn for. Where those two are too alike to read (a ratio under 3:1, as under
// Wine's default colours and on current Windows, where both are black), the window colour takes its place.
[[nodiscard]] Color CaptionBackColor();

// Fills the rectangle with the colour as it resolves now.
inline void FillWithColor(HDC dc, const RECT& rc, Color color)
{
    // A system colour has a brush of the system's, which is never made or destroyed.
    if (color.IsSystem()) {
        FillRect(dc, &rc, GetSysColorBrush(color.SystemIndex()));
        return;
    }
    BrushHandle brush(CreateSolidBrush(color.Resolve()));
    FillRect(dc, &rc, brush.get());
}

} // namespace platform
