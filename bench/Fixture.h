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

// A favorite whose icon lies in the temporary folder as a fetch from the web leaves it, for save all to save.
struct FetchedIcon {
    size_t shortcut;       // its place among the fixture's shortcuts
    std::wstring name;     // the favorite's name
    std::wstring tempFile; // the temporary folder, the shortcut's file name and ".ico", as the reading names it
    std::wstring twin;     // a copy of its shortcut outside the Favorites folder, for the baseline's writes
    std::wstring twinCopy; // where the baseline copies the icon to
    std::string bytes;     // the shortcut file as the fixture wrote it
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

    // Gives the quarter with an icon file of their own a fetched icon: the same icon written into
    // `tempFolder` under the name a fetch gives it, and a twin of the shortcut (and a place for the icon's
    // copy) in folders of the tree beside the Favorites folder, as the save folder lies beside it.
    [[nodiscard]] std::vector<FetchedIcon> PlaceFetchedIcons(const std::wstring& tempFolder) const;
    // Puts the shortcuts of the icons and their twins back as they were written and deletes the baseline's
    // copies, so that save all and its baseline can run again.
    void PutBack(const std::vector<FetchedIcon>& icons) const;

private:
    testsupport::TempTree m_tree; // removed last, after the registry is put back
    std::wstring m_favorites;
    std::vector<Shortcut> m_shortcuts;
    std::unique_ptr<testsupport::FavoritesRedirect> m_redirect;
};

} // namespace bench
