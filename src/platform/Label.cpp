// Windowless labels: placing, painting, line layout and hit-testing.
#include "platform/Label.h"

#include "platform/Handle.h"
#include "platform/Twips.h"

#include <algorithm>

namespace platform {

// Keeps windowless labels in step with the window that shows them. A label stores its data and a
// pointer to its host; a change of its look goes through Invalidate to the host's LabelChanged,
// which marks the pixels for painting. PaintLabels draws the labels bottom to top, and LabelAt
// searches the same order from the top. The link runs both ways, so whichever side is destroyed
// first must undo it: a label leaves its host, and a host clears the pointer in its labels.
Label::~Label()
{
    if (m_host)
        m_host->RemoveLabel(*this);
}

void Label::Invalidate() const
{
    if (m_host)
        m_host->LabelChanged(ClientRect());
}

void Label::InvalidateMove(const RECT& before) const
{
    if (!m_host)
        return;
    const RECT after = ClientRect();
    // The comparison is in pixels, so a move too small to shift an edge paints nothing.
    if (EqualRect(&before, &after))
        return;
    // A bar that grows to the right changes only the strip it gains.
    const bool plain = m_caption.empty() && m_border == LabelBorder::None;
    // Taking min and max serves a shrinking bar as well: a right edge going from 120 to 100
    // repaints 100 to 120. A caption or frame rules this out, since centred text and the right
    // frame line move with the edge.
    if (plain && before.left == after.left && before.top == after.top && before.bottom == after.bottom) {
        RECT strip{std::min(before.right, after.right), after.top, std::max(before.right, after.right), after.bottom};
        m_host->LabelChanged(strip);
        return;
    }
    // The old place must show what lay beneath the label, and the new one the label itself.
    m_host->LabelChanged(before);
    m_host->LabelChanged(after);
}

void Label::Move(double left, double top, double width, double height)
{
    // This must be taken before the fields change, because ClientRect computes from their current
    // values.
    const RECT before = ClientRect();
    m_left = left, m_top = top, m_width = width, m_height = height;
    InvalidateMove(before);
}

void Label::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Invalidate ignores visibility, so hiding a label also repaints its place, this time without
    // it.
    Invalidate();
}

void Label::SetCaption(std::wstring caption)
{
    m_caption = std::move(caption);
    Invalidate();
}

void Label::SetBackStyle(BackStyle style) { m_backStyle = style; Invalidate(); }
void Label::SetBackColor(Color color) { m_backColor = color; Invalidate(); }
void Label::SetBorder(LabelBorder border) { m_border = border; Invalidate(); }
void Label::SetFont(FontSpec font) { m_font = std::move(font); Invalidate(); }
void Label::SetForeColor(Color color) { m_foreColor = color; Invalidate(); }
void Label::SetAlignment(Alignment alignment) { m_alignment = alignment; Invalidate(); }

void Label::Refresh()
{
    HWND hwnd = HostWindow();
    if (!hwnd)
        return;
    RECT rc = ClientRect();
    // The window paints before this returns, whereas Invalidate leaves the area for a later paint
    // message.
    RedrawWindow(hwnd, &rc, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

RECT Label::ClientRect() const
{
    if (!m_host)
        return TwipsToPixelRect(m_left, m_top, m_width, m_height);
    // The host's scale can change, so the rectangle is computed on each call and not stored.
    return m_host->UnitsToPixels(m_left, m_top, m_width, m_height);
}

RECT Label::ScreenRect() const
{
    RECT rc = ClientRect();
    // A RECT is passed as its two corner points, hence the count of 2. Without a window the client
    // rectangle is returned unchanged.
    if (HWND hwnd = HostWindow())
        MapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

HWND Label::HostWindow() const { return m_host ? m_host->HostHwnd() : nullptr; }

void Label::Paint(HDC dc) const
{
    if (!m_visible)
        return;
    RECT rc = ClientRect();
    // A transparent label skips the fill and leaves visible whatever was painted before it, lower
    // labels included.
    if (m_backStyle == BackStyle::Opaque)
        FillWithColor(dc, rc, m_backColor);
    RECT text = rc;
    if (m_border == LabelBorder::FixedSingle) {
        BrushHandle frame(CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME)));
        FrameRect(dc, &rc, frame.get());
        InflateRect(&text, -1, -1);
    }
    if (m_caption.empty())
        return;

    // The font must be selected before anything is measured, because text extents and metrics are
    // those of the context's current font.
    ScopedSelect font(dc, GetFont(m_font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_foreColor.Resolve());
    // Captions cross in wide form, so that a name in any language shows as it is.
    auto measure = [dc](std::wstring_view s) {
        SIZE size{};
        GetTextExtentPoint32W(dc, s.data(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    int width = text.right - text.left;
    int y = text.top;
    // The host may paint through a clip of its own, which must hold for the labels painted after this one.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
    for (const std::wstring& line : WrapLines(m_caption, width, measure)) {
        // A line that starts inside the label is painted and clipped. With 16-pixel lines in a
        // height of 40, those at 0, 16 and 32 appear and the one at 48 ends the loop.
        if (y >= text.bottom)
            break;
        int x = text.left;
        if (m_alignment == Alignment::Center)
            x += (width - measure(line)) / 2;
        TextOutW(dc, x, y, line.c_str(), static_cast<int>(line.size()));
        y += tm.tmHeight;
    }
    RestoreDC(dc, saved);
}

int HitTopmost(std::span<const HitBox> bottomToTop, POINT pt)
{
    for (int i = static_cast<int>(bottomToTop.size()) - 1; i >= 0; --i) {
        const HitBox& box = bottomToTop[i];
        // PtInRect leaves out the right and bottom edges, so two labels that touch never both
        // claim a pixel.
        if (box.visible && PtInRect(&box.rect, pt))
            return i;
    }
    return -1;
}

// Splits the text at line feeds, then repeatedly cuts from each paragraph the longest start that
// `measure` accepts. An empty paragraph gives an empty line, so empty text yields one line and a
// final line feed adds one.
std::vector<std::wstring> WrapLines(std::wstring_view text, int width,
                                    const std::function<int(std::wstring_view)>& measure)
{
    std::vector<std::wstring> lines;
    for (size_t start = 0;;) {
        size_t end = text.find(L'\n', start);
        std::wstring_view para
            = text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        if (!para.empty() && para.back() == L'\r')
            para.remove_suffix(1);
        if (para.empty())
            lines.emplace_back();
        while (!para.empty()) {
            if (measure(para) <= width) {
                lines.emplace_back(para);
                break;
            }
            // At least one character per line, so that a narrow label cannot loop.
            size_t fit = 1;
            while (fit < para.size() && measure(para.substr(0, fit + 1)) <= width)
                ++fit;
            // The search reaches one character past the fit, to find a blank just behind a word
            // that fills the line: "ab cd" with room for two characters breaks into "ab" and "cd".
            size_t blank = para.substr(0, fit + 1).find_last_of(L' ');
            // A blank at position 0 would cut off nothing and the loop would never end, so the cut
            // falls back to `fit`, which is at least 1.
            size_t cut = (blank != std::wstring_view::npos && blank > 0) ? blank : fit;
            std::wstring_view line = para.substr(0, cut);
            while (!line.empty() && line.back() == L' ')
                line.remove_suffix(1);
            lines.emplace_back(line);
            para.remove_prefix(cut);
            // Blanks at a break belong to neither line; if nothing else is left, no further line
            // is added.
            while (!para.empty() && para.front() == L' ')
                para.remove_prefix(1);
        }
        if (end == std::wstring_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

LabelHost::~LabelHost()
{
    // Calling RemoveLabel here would alter m_labels during the walk and invoke LabelChanged after
    // the derived host is gone.
    for (Label* label : m_labels)
        label->m_host = nullptr;
}

void LabelHost::AddLabel(Label& label)
{
    // A label has one host at most. Adding it again to the same host takes it out first, so it
    // moves to the top without being listed twice.
    if (label.m_host)
        label.m_host->RemoveLabel(label);
    m_labels.push_back(&label);
    label.m_host = this;
    label.Invalidate();
}

void LabelHost::RemoveLabel(Label& label)
{
    // This has to come before the pointer is cleared, since a label without a host invalidates
    // nothing.
    label.Invalidate();
    std::erase(m_labels, &label);
    label.m_host = nullptr;
}

Label* LabelHost::LabelAt(POINT clientPx) const
{
    std::vector<HitBox> boxes;
    boxes.reserve(m_labels.size());
    // Hidden labels get a box too, so that an index into `boxes` is also one into m_labels.
    for (const Label* label : m_labels)
        boxes.push_back(HitBox{label->ClientRect(), label->Visible()});
    int i = HitTopmost(boxes, clientPx);
    return i < 0 ? nullptr : m_labels[i];
}

void LabelHost::PaintLabels(HDC dc, const RECT& area) const
{
    for (const Label* label : m_labels) {
        RECT rc = label->ClientRect(), common{};
        if (IntersectRect(&common, &rc, &area))
            label->Paint(dc);
    }
}

void LabelHost::LabelChanged(const RECT& clientRect)
{
    // FALSE asks for no separate erasing of the area before it is painted.
    if (HWND hwnd = HostHwnd())
        InvalidateRect(hwnd, &clientRect, FALSE);
}

RECT LabelHost::UnitsToPixels(double left, double top, double width, double height) const
{
    return TwipsToPixelRect(left, top, width, height);
}

} // namespace platform
