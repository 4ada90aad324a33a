// The bare cost of the platform calls that reading one shortcut must make, over a whole fixture.
#pragma once

#include "Fixture.h"

#include <string>
#include <vector>

namespace bench {

// Seconds for every shortcut: three profile reads of its file, one query of the Favorites folder,
// and its icon loaded (a local file) or drawn on a 32 x 32 surface (a library's icon; url.dll's
// first icon for a shortcut that names none).
[[nodiscard]] double BaselineSeconds(const std::vector<Shortcut>& shortcuts, const std::wstring& urlDll);

} // namespace bench
