// The bare cost of the platform calls that reading one shortcut must make, over a whole fixture.
#pragma once

#include "Fixture.h"

#include <string>
#include <vector>

namespace bench {

// Seconds for every shortcut: three profile reads of its file, one query of the Favorites folder,
// its icon loaded (a local file) or drawn on a 32 x 32 surface (a library's icon; url.dll's first
// icon for a shortcut that names none), that picture added to a 16 x 16 image list made with room
// for all, one node inserted into a tree view, and one progress step: a synchronous repaint of the
// counter of a window of the progress window's size (and of the bar's strip when it grew by a
// pixel) and one of a window of the main window's size painted from a cached picture.
[[nodiscard]] double BaselineSeconds(const std::vector<Shortcut>& shortcuts, const std::wstring& urlDll);

} // namespace bench
