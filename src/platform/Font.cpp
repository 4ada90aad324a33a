// The font cache.
#include "platform/Font.h"

#include "platform/Error.h"
#include "platform/Handle.h"
#include "platform/Text.h"

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace platform {

HFONT GetFont(const FontSpec& spec)
{
    using Key = std::tuple<std::wstring, float, bool>;
    static std::map<Key, FontHandle> fonts;
    Key key{spec.name, spec.size, spec.bold};
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second.get();

    LOGFONTA lf{};
    HDC dc = GetDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ReleaseDC(nullptr, dc);
    lf.lfHeight = -static_cast<LONG>(std::lround(spec.size * static_cast<float>(dpi) / 72.0f));
    lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    std::string face = ToAnsi(spec.name);
    strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    FontHandle font(CreateFontIndirectA(&lf));
    if (!font)
        RaiseLastError();
    HFONT h = font.get();
    fonts.emplace(std::move(key), std::move(font));
    return h;
}

} // namespace platform
