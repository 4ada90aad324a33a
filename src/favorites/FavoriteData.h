// One favorite: an Internet Shortcut file under the Favorites folder, with its current and pending icon.
#pragma once

#include "platform/Picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace favorites {

struct FavoriteData {
    std::wstring sFavoriteName;   // the file name with every ".url" removed; "" in an empty record
    platform::PicturePtr pBefore; // the icon the favorite shows now, or none
    platform::PicturePtr pAfter;  // the chosen icon not yet written, or none
    std::wstring sIconFile;       // the file the current icon comes from
    std::wstring sAfterIconFile;  // the file the pending icon comes from; "" when nothing is pending
    std::wstring sSubFolder;      // "" at the top, otherwise "\" and the folder names joined by "\"
    int16_t iIconIndex = 0;       // the icon's number inside an icon library
    std::wstring sURL;            // the shortcut's "URL"
    // The shortcut's own file name, which the favorite's name does not always give back ("a.url.url").
    std::wstring sFileName;
};

// Zero-based; sized by the reading to the number of all files under the Favorites folder.
using FavoriteArray = std::vector<FavoriteData>;

} // namespace favorites
