// The bare cost of the platform calls that the first load, save all and the shut-down must make, over a fixture.
#pragma once

#include "Fixture.h"

#include <string>
#include <vector>

namespace bench {

// Seconds for every shortcut: four profile reads of its file (the kept icon's among them), one query of the
// Favorites folder, its icon loaded (a local file) or drawn on a 32 x 32 surface (a library's icon; url.dll's
// first icon for a shortcut that names none), that picture added to a 16 x 16 image list made with room
// for all, one node inserted into a tree view, and one progress step: a synchronous repaint of the
// counter of a window of the progress window's size (and of the bar's strip when it grew by a
// pixel) and one of a window of the main window's size painted from a cached picture.
[[nodiscard]] double BaselineSeconds(const std::vector<Shortcut>& shortcuts, const std::wstring& urlDll);

// Seconds for save all over a tree of `nodes` nodes: for every fetched icon the keeping rule's three reads
// ("OriginalIcon", "IconFile", "IconIndex") and two writes ("OriginalIcon", "OriginalIndex") on the twin of its
// shortcut, the copy of the icon file and the two key writes ("IconFile", "IconIndex"); for every node one progress
// step with the counter hidden (the bar's strip when it grew) and one repaint of a window of the main window's size.
[[nodiscard]] double SaveAllBaselineSeconds(const std::vector<FetchedIcon>& icons, int nodes);

// Seconds for the shut-down's calls: every file of `tempFiles` deleted, as the temporary folder is emptied; the
// save folder tree listed twice (counted, then pruned), each subfolder's Favorites twin tested for existence, and for
// every file a listing of its Favorites folder that finds its shortcut's name and one progress step with the
// counter shown and one repaint of a window of the main window's size.
[[nodiscard]] double ShutdownBaselineSeconds(const std::wstring& favorites, const std::wstring& saveFolder,
                                             const std::vector<std::wstring>& tempFiles);

} // namespace bench
