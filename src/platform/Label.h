// Windowless labels: plain data painted and hit-tested by the container window that hosts them.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Window.h"

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LabelHost;

enum class BackStyle { Transparent, Opaque };
enum class LabelBorder { None, FixedSingle };
enum class Alignment { Left, Center };

class Label {
public:
    explicit Label(std::wstring name = {}) : m_name(std::move(name)) {}
    ~Label();
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    [[nodiscard]] const std::wstring& Name() const noexcept { return m_name; }

    // Place in the host's units: twips, or the host's own horizontal scale (PictureBox::SetScaleWidth).
    [[nodiscard]] double Left() const noexcept { return m_left; }
    [[nodiscard]] double Top() const noexcept { return m_top; }
    [[nodiscard]] double Width() const noexcept { return m_width; }
    [[nodiscard]] double Height() const noexcept { return m_height; }
    void SetLeft(double v) { Move(v, m_top, m_width, m_height); }
    void SetTop(double v) { Move(m_left, v, m_width, m_height); }
    void SetWidth(double v) { Move(m_left, m_top, v, m_height); }
    void SetHeight(double v) { Move(m_left, m_top, m_width, v); }
    void Move(double left, double top, double width, double height);

    [[nodiscard]] bool Visible() const noexcept { return m_visible; }
    void SetVisible(bool visible);
    [[nodiscard]] const std::wstring& Caption() const noexcept { return m_caption; }
    void SetCaption(std::wstring caption);

    [[nodiscard]] BackStyle GetBackStyle() const noexcept { return m_backStyle; }
    void SetBackStyle(BackStyle style);
    [[nodiscard]] Color BackColor() const noexcept { return m_backColor; }
    void SetBackColor(Color color);
    void SetBorder(LabelBorder border);
    void SetFont(FontSpec font);
    [[nodiscard]] const FontSpec& Font() const noexcept { return m_font; }
    void SetForeColor(Color color);
    void SetAlignment(Alignment alignment);
    // The cursor shown while the mouse is over the label (nullptr: the host's own).
    void SetMouseIcon(HCURSOR cursor) noexcept { m_cursor = cursor; }
    [[nodiscard]] HCURSOR MouseIcon() const noexcept { return m_cursor; }

    // Repaints the label's place at once.
    void Refresh();

    // The label's place in pixels on its host's client area, and on the screen (for tests that click it).
    [[nodiscard]] RECT ClientRect() const;
    [[nodiscard]] RECT ScreenRect() const;
    [[nodiscard]] HWND HostWindow() const;

    // Events. Mouse coordinates are twips on the label.
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(const MouseEvent&)> MouseDown;
    std::function<void(const MouseEvent&)> MouseMove;
    std::function<void(const MouseEvent&)> MouseUp;

    void Paint(HDC dc) const;

private:
    friend class LabelHost;
    void Invalidate() const;
    // What a change of place from `before` leaves to paint again: only the strips that an empty,
    // borderless label gained or lost, else both places.
    void InvalidateMove(const RECT& before) const;

    std::wstring m_name;
    LabelHost* m_host = nullptr;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    std::wstring m_caption;
    BackStyle m_backStyle = BackStyle::Opaque;
    Color m_backColor = kButtonFace;
    LabelBorder m_border = LabelBorder::None;
    FontSpec m_font;
    Color m_foreColor = kWindowText;
    Alignment m_alignment = Alignment::Left;
    HCURSOR m_cursor = nullptr;
};

// One entry of a stacking order for hit-testing: a pixel place and whether it is shown.
struct HitBox {
    RECT rect;
    bool visible;
};

// Index of the top-most visible box containing the point, the boxes listed bottom to top; -1 for none.
[[nodiscard]] int HitTopmost(std::span<const HitBox> bottomToTop, POINT pt);

// The text laid out in lines: each CR LF (or lone LF) starts a line, and a line wider than `width`
// breaks after its last blank that fits, or else between characters.
[[nodiscard]] std::vector<std::wstring> WrapLines(std::wstring_view text, int width,
                                                  const std::function<int(std::wstring_view)>& measure);

// The labels of one container, in stacking order. Plain data: a host without a window hit-tests too.
class LabelHost {
public:
    LabelHost() = default;
    virtual ~LabelHost();
    LabelHost(const LabelHost&) = delete;
    LabelHost& operator=(const LabelHost&) = delete;

    // Puts the label on top of the others (the last added is the top-most).
    void AddLabel(Label& label);
    void RemoveLabel(Label& label);

    // The top-most visible label at a client pixel, or nullptr.
    [[nodiscard]] Label* LabelAt(POINT clientPx) const;
    // Paints the labels that reach into `area` (client pixels).
    void PaintLabels(HDC dc, const RECT& area) const;
    // A label's look changed at a place on the client area (pixels): it is painted there again.
    virtual void LabelChanged(const RECT& clientRect);

    // The host's units to client pixels (twips by default).
    [[nodiscard]] virtual RECT UnitsToPixels(double left, double top, double width, double height) const;
    [[nodiscard]] virtual HWND HostHwnd() const { return nullptr; }

private:
    std::vector<Label*> m_labels; // bottom to top
};

} // namespace platform
