// Fonts by name, size in points and weight, each created once and kept for the program's life.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

struct FontSpec {
    std::wstring name = L"ＭＳ ゴシック";
    float size = 9.0f; // points
    bool bold = false;

    bool operator==(const FontSpec&) const = default;
};

// The font of that name, size and weight in the Japanese character set, made once and kept; never destroy it.
[[nodiscard]] HFONT GetFont(const FontSpec& spec);

} // namespace platform
