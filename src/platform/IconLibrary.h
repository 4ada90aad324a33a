// Single icons taken out of icon libraries (shell32's ExtractIcon), owned by the caller.
#pragma once

#include "platform/Handle.h"

#include <cstdint>
#include <string>

namespace platform {

// Icon `number` of the file (from 0; a negative number names an icon resource by its identifier), or none when the
// file holds no such icon or is no icon source. The number -1 asks the library for its count of icons, which is no
// icon either, so it gives none: only a handle that the system made for this call is ever owned and destroyed.
[[nodiscard]] IconHandle ExtractLibraryIcon(const std::wstring& file, int32_t number);

} // namespace platform
