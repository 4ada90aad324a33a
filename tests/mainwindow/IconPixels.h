// What the main window's tests compare pictures by: the colours that a drawing leaves on a white 32 x 32 surface.
#pragma once

#include "platform/App.h"
#include "platform/Handle.h"
#include "platform/Picture.h"
#include "platform/Text.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mainfixture {

// The colours (without alpha) of whatever `draw` puts on a white 32 x 32 surface.
template <typename Draw>
inline std::vector<uint32_t> OnWhite(Draw&& draw)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    platform::BitmapHandle dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    platform::MemoryDc dc(CreateCompatibleDC(nullptr));
    platform::ScopedSelect select(dc.get(), dib.get());
    RECT all{0, 0, 32, 32};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    draw(dc.get());
    GdiFlush();
    std::vector<uint32_t> out(static_cast<const uint32_t*>(bits), static_cast<const uint32_t*>(bits) + 32 * 32);
    for (auto& px : out)
        px &= 0xffffff;
    return out;
}

inline std::vector<uint32_t> LibraryIcon(const std::wstring& file, int index)
{
    return OnWhite([&](HDC dc) {
        HICON icon = ExtractIconA(platform::Instance(), platform::ToAnsi(file).c_str(), static_cast<UINT>(index));
        if (reinterpret_cast<INT_PTR>(icon) > 1) {
            DrawIcon(dc, 0, 0, icon);
            DestroyIcon(icon);
        }
    });
}

inline std::vector<uint32_t> Drawn(const platform::PicturePtr& picture)
{
    return OnWhite([&](HDC dc) {
        if (picture)
            picture->Draw(dc, 0, 0);
    });
}

} // namespace mainfixture
