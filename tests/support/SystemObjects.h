// The GDI and USER objects this process holds. Windows counts them itself; Wine answers 0 there, so its handle
// tables are walked instead: every GDI object by its type, and the icons, cursors and windows of this process.
#pragma once

#include <windows.h>

namespace testsupport {

namespace detail {

// Wine finds an object by the low word of its handle alone when the high word is 0.
inline int WalkedGdiObjects()
{
    int count = 0;
    for (ULONG_PTR index = 1; index <= 0xffff; ++index)
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0;
    return count;
}

inline BOOL CALLBACK CountOwnTopWindow(HWND hwnd, LPARAM counter)
{
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == GetCurrentProcessId()) {
        ++*reinterpret_cast<int*>(counter);
        // Every descendant, at any depth.
        EnumChildWindows(hwnd, [](HWND, LPARAM n) -> BOOL { return ++*reinterpret_cast<int*>(n), TRUE; }, counter);
    }
    return TRUE;
}

// Icons and cursors answer GetIconInfo only in the process that made them; user handles are even numbers from
// 0x20 on. Windows are counted through the window tree.
inline int WalkedUserObjects()
{
    int count = 0;
    for (ULONG_PTR handle = 0x20; handle <= 0xfffe; handle += 2) {
        ICONINFO info{};
        if (!GetIconInfo(reinterpret_cast<HICON>(handle), &info))
            continue;
        ++count;
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    }
    EnumWindows(&CountOwnTopWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

} // namespace detail

[[nodiscard]] inline int GdiObjects()
{
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return counted ? static_cast<int>(counted) : detail::WalkedGdiObjects();
}

// Counted after the GDI objects, as reading an icon makes bitmaps for a moment.
[[nodiscard]] inline int UserObjects()
{
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return counted ? static_cast<int>(counted) : detail::WalkedUserObjects();
}

} // namespace testsupport
