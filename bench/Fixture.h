// A Favorites tree of a given size in a fresh temporary folder, with the Favorites folder pointed at it.
#pragma once

#include "support/FavoritesRedirect.h"
#include "support/TempTree.h"

#include <memory>
#include <string>
#include <vector>

namespace bench {

enum class IconKind { Library, LocalFile, None };

struct Shortcut {
    std::wstring path;     // the shortcut file
    IconKind kind;
    std::wstring iconFile; // "" for IconKind::None
    int iconIndex;
};

// Shortcuts in folders of 20 directly under the Favorites folder: half name an icon of shell32.dll,
// a quarter a local ".ico" file of their own (kept outside the Favorites folder, so that the files
// counted are the shortcuts only), a quarter no icon keys at all.
class Fixture {
public:
    Fixture(int shortcuts, const std::wstring& shell32);
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    [[nodiscard]] const std::wstring& FavoritesFolder() const { return m_favorites; }
    [[nodiscard]] const std::vector<Shortcut>& Shortcuts() const { return m_shortcuts; }

private:
    testsupport::TempTree m_tree; // removed last, after the registry is put back
    std::wstring m_favorites;
    std::vector<Shortcut> m_shortcuts;
    std::unique_ptr<testsupport::FavoritesRedirect> m_redirect;
};

} // namespace bench
