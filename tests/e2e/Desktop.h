// The desktop as a user meets the running program: its windows on the screen, the mouse and the keys as input
// that Windows routes by its own hit test and focus, what the screen shows, and waiting for a state to come.
#pragma once

#include "platform/Color.h"
#include "platform/Label.h"
#include "platform/Text.h"
#include "platform/Twips.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace desktop {

// Polls until `ready` holds or `ms` have passed; a loaded machine only makes it take longer.
inline bool WaitFor(const std::function<bool()>& ready, DWORD ms = 30000)
{
    const ULONGLONG end = GetTickCount64() + ms;
    for (;;) {
        if (ready())
            return true;
        if (GetTickCount64() > end)
            return false;
        Sleep(20);
    }
}

// The top-level windows of a process of one class, visible ones only unless asked.
inline std::vector<HWND> TopWindows(DWORD pid, const char* className, bool visibleOnly = true)
{
    struct Search {
        DWORD pid;
        const char* className;
        bool visibleOnly;
        std::vector<HWND> found;
    } search{pid, className, visibleOnly, {}};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            char name[64] = {};
            GetClassNameA(w, name, sizeof(name));
            if (owner == s.pid && lstrcmpA(name, s.className) == 0 && (!s.visibleOnly || IsWindowVisible(w)))
                s.found.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first visible window of a class anywhere below `parent`, or none.
inline HWND VisibleDescendant(HWND parent, const char* className)
{
    struct Search {
        const char* className;
        HWND found;
    } search{className, nullptr};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM lp) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(lp);
            char name[64] = {};
            GetClassNameA(w, name, sizeof(name));
            if (lstrcmpiA(name, s.className) != 0 || !IsWindowVisible(w))
                return TRUE;
            s.found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The window that has the keyboard focus in the thread of `w`.
inline HWND FocusOf(HWND w)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info) ? info.hwndFocus : nullptr;
}

inline std::wstring TextOf(HWND w)
{
    std::wstring text(1024, L'\0');
    const LRESULT n = SendMessageW(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

inline RECT ScreenRect(HWND w)
{
    RECT rc{};
    GetWindowRect(w, &rc);
    return rc;
}

inline POINT Centre(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// A place given in twips on a window's client area, as a rectangle on the screen.
inline RECT OnScreen(HWND w, double left, double top, double width, double height)
{
    RECT rc = platform::TwipsToPixelRect(left, top, width, height);
    MapWindowPoints(w, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// The centre of a place in twips on a window, on the screen: where a user clicks a hot spot.
inline POINT HotSpot(HWND w, double left, double top, double width, double height)
{
    return Centre(OnScreen(w, left, top, width, height));
}

// ---- The mouse and the keys, given as hardware input.

inline void Send(INPUT input) { SendInput(1, &input, sizeof(INPUT)); }

// Moves the pointer to a screen point in one absolute move, as a mouse does; the point is checked, since the
// scale of absolute moves is the system's.
inline void MoveTo(POINT p)
{
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((static_cast<long long>(p.x) * 65536 + w - 1) / w);
    in.mi.dy = static_cast<LONG>((static_cast<long long>(p.y) * 65536 + h - 1) / h);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    Send(in);
    POINT at{};
    if (!WaitFor([&] { return GetCursorPos(&at) && at.x == p.x && at.y == p.y; }, 500))
        SetCursorPos(p.x, p.y);
}

inline void Button(bool down)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    Send(in);
}

// A press and release where the pointer is.
inline void Press()
{
    Button(true);
    Sleep(30);
    Button(false);
    Sleep(30);
}

inline void Click(POINT p)
{
    MoveTo(p);
    Sleep(30);
    Press();
}

// Two presses in a row, quicker than the system's double-click time.
inline void DoubleClick(POINT p)
{
    MoveTo(p);
    Sleep(30);
    for (int i = 0; i < 2; ++i) {
        Button(true);
        Button(false);
    }
    Sleep(30);
}

// Presses at `from`, moves to `to` in `steps` moves and releases there.
inline void Drag(POINT from, POINT to, int steps = 8)
{
    MoveTo(from);
    Sleep(30);
    Button(true);
    Sleep(30);
    for (int i = 1; i <= steps; ++i) {
        MoveTo(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        Sleep(30);
    }
    Button(false);
    Sleep(30);
}

inline void Key(WORD vk, bool down)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    Send(in);
}

// Presses a key and keeps it down. Under Wine the events of the display that follow a move of the pointer take
// the modifier keys afresh from the display, which knows nothing of keys given as input; so the key is pressed
// again until it has stayed down for a while.
inline bool HoldKey(WORD vk)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        Key(vk, true);
        bool held = true;
        for (int i = 0; i < 20 && held; ++i) {
            Sleep(20);
            held = (GetAsyncKeyState(vk) & 0x8000) != 0;
        }
        if (held)
            return true;
    }
    return false;
}

// Types text as characters, whatever the keyboard's layout.
inline void Type(const std::wstring& text)
{
    for (wchar_t c : text) {
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = c;
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        SendInput(2, in, sizeof(INPUT));
        Sleep(5);
    }
}

// ---- What the screen shows.

// The screen's pixels in a rectangle, top row first, as 0x00RRGGBB.
inline std::vector<COLORREF> Pixels(const RECT& rc, HDC from = nullptr)
{
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, from ? from : screen, from ? 0 : rc.left, from ? 0 : rc.top, SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> out(static_cast<const COLORREF*>(bits), static_cast<const COLORREF*>(bits) + w * h);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
}

inline COLORREF ScreenPixel(POINT p)
{
    RECT rc{p.x, p.y, p.x + 1, p.y + 1};
    return Pixels(rc).front();
}

// A caption as a label of the forms layer paints it on a plain background, in the label's own rectangle: what
// the screen must show where that label stands.
inline std::vector<COLORREF> PaintedCaption(const std::wstring& caption, const platform::FontSpec& font,
                                            platform::Color fore, COLORREF back, int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    {
        platform::Label label{L"expected"};
        label.Move(0, 0, platform::PixelsToTwipsX(width), platform::PixelsToTwipsY(height));
        label.SetBackStyle(platform::BackStyle::Transparent);
        label.SetForeColor(fore);
        label.SetFont(font);
        label.SetCaption(caption);
        label.Paint(mem);
    }
    std::vector<COLORREF> out = Pixels(all, mem);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
}

// ---- A tree view of another process, asked through its messages with buffers in that process.

class RemoteTree {
public:
    RemoteTree(HWND tree, DWORD pid)
        : m_tree(tree), m_process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid))
    {
        if (m_process)
            m_remote = static_cast<char*>(VirtualAllocEx(m_process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    }
    ~RemoteTree()
    {
        if (m_remote)
            VirtualFreeEx(m_process, m_remote, 0, MEM_RELEASE);
        if (m_process)
            CloseHandle(m_process);
    }
    RemoteTree(const RemoteTree&) = delete;
    RemoteTree& operator=(const RemoteTree&) = delete;

    [[nodiscard]] HTREEITEM Next(HTREEITEM item, UINT relation) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(m_tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }
    [[nodiscard]] HTREEITEM Selected() const { return Next(nullptr, TVGN_CARET); }

    [[nodiscard]] std::wstring Text(HTREEITEM item) const
    {
        if (!m_remote || !item)
            return {};
        constexpr size_t kChars = 1024;
        TVITEMW tv{};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = reinterpret_cast<wchar_t*>(m_remote + 512);
        tv.cchTextMax = kChars;
        std::wstring text(kChars, L'\0');
        WriteProcessMemory(m_process, m_remote, &tv, sizeof(tv), nullptr);
        WriteProcessMemory(m_process, m_remote + 512, text.data(), kChars * sizeof(wchar_t), nullptr);
        if (!SendMessageW(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(m_remote)))
            return {};
        ReadProcessMemory(m_process, m_remote + 512, text.data(), (kChars - 1) * sizeof(wchar_t), nullptr);
        return text.c_str();
    }

    // The item's text on the screen, or an empty rectangle while the item is not in view.
    [[nodiscard]] RECT TextRect(HTREEITEM item) const
    {
        RECT rc{};
        if (!m_remote)
            return rc;
        static_assert(sizeof(rc) >= sizeof(item));
        memcpy(&rc, &item, sizeof(item)); // the message takes the item in the rectangle's first bytes
        WriteProcessMemory(m_process, m_remote, &rc, sizeof(rc), nullptr);
        if (!SendMessageW(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(m_remote)))
            return RECT{};
        ReadProcessMemory(m_process, m_remote, &rc, sizeof(rc), nullptr);
        MapWindowPoints(m_tree, HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }

    // The item of a path of texts from the top node down ("お気に入り", "ニュース", "朝日新聞"), or none.
    [[nodiscard]] HTREEITEM Find(const std::vector<std::wstring>& path) const
    {
        HTREEITEM item = Next(nullptr, TVGN_ROOT);
        for (size_t depth = 0; item; ++depth) {
            while (item && Text(item) != path[depth])
                item = Next(item, TVGN_NEXT);
            if (!item || depth + 1 == path.size())
                return item;
            item = Next(item, TVGN_CHILD);
        }
        return nullptr;
    }

    [[nodiscard]] bool Expanded(HTREEITEM item) const
    {
        return (SendMessageW(m_tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    }

private:
    HWND m_tree;
    HANDLE m_process;
    char* m_remote = nullptr;
};

} // namespace desktop
