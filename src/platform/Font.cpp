// The font cache.
#include "platform/Font.h"

#include "platform/Error.h"
#include "platform/Handle.h"
#include "platform/Text.h"
#include "platform/Twips.h"

#include <cstring>
#include <map>
#include <tuple>

namespace platform {

// Looks the font up in a function-local map keyed by name, size and weight, and asks GDI for one
// only on a miss. The map owns the handles, and callers borrow them.
HFONT GetFont(const FontSpec& spec)
{
    using Key = std::tuple<std::wstring, float, bool>;
    static std::map<Key, FontHandle> fonts;
    Key key{spec.name, spec.size, spec.bold};
    if (auto it = fonts.find(key); it != fonts.end())
        return it->second.get();

    LOGFONTA lf{};
    // A point is 20 twips; a negative height asks for the character height without leading.
    lf.lfHeight = -TwipsToPixelsY(spec.size * 20.0);
    lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    std::string face = ToAnsi(spec.name);
    // Copies at most 31 bytes; the zeroed structure supplies the terminating null for a longer
    // name.
    strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    FontHandle font(CreateFontIndirectA(&lf));
    if (!font)
        RaiseLastError();
    // Taken before the move, which leaves `font` empty. A failed creation has thrown by now, so it
    // is never cached.
    HFONT h = font.get();
    fonts.emplace(std::move(key), std::move(font));
    return h;
}

} // namespace platform
