// One move-only owner for every kind of Windows handle, and a scoped SelectObject.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace platform {

// Ties the release of Windows handles to C++ scope. UniqueHandle holds one handle and closes it
// through the function given as template argument, with a traits type saying which value means
// "none"; the aliases pair each handle kind with its closer. WindowDc and ScopedSelect cover the
// two cases where something must be given back or restored rather than closed.
template <typename T>
struct NullIsInvalid {
    static T Invalid() noexcept { return T{}; }
};

// CreateFileW and FindFirstFileW report failure as INVALID_HANDLE_VALUE, not null, so a null test
// would take a failed call for an open handle.
struct MinusOneIsInvalid {
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
};

template <typename T, auto Close, typename Traits = NullIsInvalid<T>>
class UniqueHandle {
    static T Invalid() noexcept { return Traits::Invalid(); }

public:
    UniqueHandle() noexcept = default;
    // Takes over ownership: the handle must have no other owner, or it would be closed twice.
    explicit UniqueHandle(T handle) noexcept : m_handle(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    // The source is left with the invalid value, so its destructor closes nothing.
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    [[nodiscard]] T get() const noexcept { return m_handle; }
    [[nodiscard]] explicit operator bool() const noexcept { return m_handle != Invalid(); }
    // Gives the handle away (as to SetWindowRgn, after which the window owns the region).
    [[nodiscard]] T release() noexcept { return std::exchange(m_handle, Invalid()); }
    void reset(T handle = Invalid()) noexcept
    {
        // The new value is stored before the old one is closed. The argument must not be the
        // handle already held, which would be closed and yet kept.
        T old = std::exchange(m_handle, handle);
        if (old != Invalid())
            Close(old);
    }

private:
    T m_handle = Invalid();
};

namespace detail {
inline void CloseFile(HANDLE h) { CloseHandle(h); }
inline void CloseFind(HANDLE h) { FindClose(h); }
// Serves bitmaps, regions, brushes, fonts and pens, whose handle types all convert to HGDIOBJ. The
// object must no longer be selected into a device context when this runs.
inline void CloseGdi(HGDIOBJ h) { DeleteObject(h); }
inline void CloseIcon(HICON h) { DestroyIcon(h); }
inline void CloseCursor(HCURSOR h) { DestroyCursor(h); }
inline void CloseKey(HKEY h) { RegCloseKey(h); }
// For contexts made with CreateCompatibleDC or CreateDC; one from GetDC goes back through
// ReleaseDC, as WindowDc does.
inline void CloseDc(HDC h) { DeleteDC(h); }
inline void CloseImageList(HIMAGELIST h) { ImageList_Destroy(h); }
inline void CloseMutex(HANDLE h) { CloseHandle(h); }
} // namespace detail

using FileHandle = UniqueHandle<HANDLE, detail::CloseFile, MinusOneIsInvalid>;
using FindHandle = UniqueHandle<HANDLE, detail::CloseFind, MinusOneIsInvalid>;
using KernelHandle = UniqueHandle<HANDLE, detail::CloseFile>;
using IconHandle = UniqueHandle<HICON, detail::CloseIcon>;
using BitmapHandle = UniqueHandle<HBITMAP, detail::CloseGdi>;
using RegionHandle = UniqueHandle<HRGN, detail::CloseGdi>;
using BrushHandle = UniqueHandle<HBRUSH, detail::CloseGdi>;
using FontHandle = UniqueHandle<HFONT, detail::CloseGdi>;
using PenHandle = UniqueHandle<HPEN, detail::CloseGdi>;
using MemoryDc = UniqueHandle<HDC, detail::CloseDc>;
using ImageListHandle = UniqueHandle<HIMAGELIST, detail::CloseImageList>;
using RegKey = UniqueHandle<HKEY, detail::CloseKey>;

// A device context taken with GetDC and given back with ReleaseDC.
class WindowDc {
public:
    // The window is kept because ReleaseDC needs it along with the context. A null window gives
    // the context of the whole screen.
    explicit WindowDc(HWND hwnd) noexcept : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {}
    ~WindowDc() { if (m_dc) ReleaseDC(m_hwnd, m_dc); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    [[nodiscard]] HDC get() const noexcept { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// Selects an object into a device context and puts the old one back at the end of the scope.
class ScopedSelect {
public:
    // SelectObject returns the object it replaces, which is kept for the destructor. Declare this
    // after the owners of the context and the object: locals are destroyed in reverse order, so
    // the selection is undone before either is deleted.
    ScopedSelect(HDC dc, HGDIOBJ object) noexcept : m_dc(dc), m_old(SelectObject(dc, object)) {}
    ~ScopedSelect() { SelectObject(m_dc, m_old); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace platform
