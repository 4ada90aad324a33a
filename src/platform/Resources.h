// The program's own resources (skin bitmap, icon, hot-spot cursor), loaded by id from its instance.
#pragma once

#include "platform/Picture.h"

#include <windows.h>

namespace platform {

// A cursor of the program, shared by the system: never destroy it. Error 481 when it is missing.
[[nodiscard]] HCURSOR LoadCursorResource(int id);
// An icon of the program at the given size in pixels (0: the system's large icon size); shared, never destroy it.
[[nodiscard]] HICON LoadIconResource(int id, int size = 0);
// A bitmap of the program as a picture of its own. Error 481 when it is missing.
[[nodiscard]] PicturePtr LoadBitmapResource(int id);

} // namespace platform
