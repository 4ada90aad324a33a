// Builds the benchmark's Favorites tree: shortcut files in code page 932 and small real icon files.
#include "Fixture.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// Writes the shortcut and icon files that the timed reading works on and keeps a Shortcut record
// of each. The constructor derives names, folders and the kind of icon from a running number, so
// equal arguments give equal icons and names. It points the Favorites folder at the tree last.
// PlaceFetchedIcons later records the shortcut files as they stand, and PutBack writes those bytes
// back.
constexpr int kPerFolder = 20;

// Low byte first, as icon files store numbers: 256 becomes 0x00, 0x01.
void Put16(std::string& out, uint16_t v) { out.append({static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}); }
void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// A one-image icon file: 32 x 32 pixels, 256 colours, the pattern shifted by the seed so that no two
// files are alike.
std::string IconBytes(int seed)
{
    constexpr uint32_t kSide = 32;
    constexpr uint32_t kColours = 256;
    constexpr uint32_t kPixels = kSide * kSide;
    constexpr uint32_t kMask = kSide * 4; // one bit a pixel, rows padded to 4 bytes
    // Header, palette, pixels and mask: 40 + 1024 + 1024 + 128 = 2216 bytes.
    constexpr uint32_t kImage = 40 + kColours * 4 + kPixels + kMask;
    std::string out;
    Put16(out, 0);
    Put16(out, 1); // an icon
    Put16(out, 1); // one image
    // 256 colours don't fit the one-byte count, so 0 stands for them.
    out.append({static_cast<char>(kSide), static_cast<char>(kSide), 0, 0});
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, kImage);
    Put32(out, 6 + 16);
    Put32(out, 40);
    Put32(out, kSide);
    Put32(out, kSide * 2); // the colour image and the mask
    Put16(out, 1);
    Put16(out, 8);
    // Six fields left at zero fill the header up to the 40 bytes it declares.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (uint32_t c = 0; c < kColours; ++c)
        out.append({static_cast<char>(c), static_cast<char>(255 - c), static_cast<char>((c * 7) & 0xFF), 0});
    // Each byte is a palette index: row 1, column 2 with seed 5 gives 1 + 2 + 5 = 8.
    for (uint32_t p = 0; p < kPixels; ++p)
        out.push_back(static_cast<char>((p / kSide + p % kSide + static_cast<uint32_t>(seed)) & 0xFF));
    out.append(kMask, '\0'); // every pixel opaque
    return out;
}

std::wstring Numbered(const wchar_t* stem, int n)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%ls%05d", stem, n);
    return text;
}

// Whole division: shortcuts 0 to 19 share folder 00000, and 20 opens folder 00001.
std::wstring FolderOf(int shortcut) { return Numbered(L"フォルダ", shortcut / kPerFolder); }
std::wstring NameOf(int shortcut) { return Numbered(L"お気に入り", shortcut); }

} // namespace

Fixture::Fixture(int shortcuts, const std::wstring& shell32)
{
    m_favorites = m_tree.MakeFolder(L"Favorites");
    m_tree.MakeFolder(L"アイコン");
    m_shortcuts.reserve(static_cast<size_t>(shortcuts));
    for (int i = 0; i < shortcuts; ++i) {
        const std::wstring relative = L"Favorites\\" + FolderOf(i) + L"\\" + NameOf(i) + L".url";
        const std::wstring url = L"URL=http://127.0.0.1/page/" + std::to_wstring(i) + L"/";
        Shortcut s{m_tree.Path(relative), IconKind::None, L"", 0};
        // The kinds repeat every four numbers, so 500 shortcuts give 250 library icons, 125 own
        // files and 125 without keys.
        switch (i % 4) {
        case 0:
        case 1:
            s.kind = IconKind::Library;
            s.iconFile = shell32;
            s.iconIndex = i % 40;
            break;
        case 2:
            s.kind = IconKind::LocalFile;
            s.iconFile = m_tree.WriteRaw(L"アイコン\\" + Numbered(L"アイコン", i) + L".ico", IconBytes(i));
            break;
        default:
            break;
        }
        if (s.kind == IconKind::None)
            m_tree.WriteUrl(relative, {url});
        else
            m_tree.WriteUrl(relative, {url, L"IconFile=" + s.iconFile, L"IconIndex=" + std::to_wstring(s.iconIndex)});
        m_shortcuts.push_back(std::move(s));
    }
    // Made only once all files are written, so a failure before that leaves the Favorites folder
    // where it was.
    m_redirect = std::make_unique<testsupport::FavoritesRedirect>(m_favorites);
}

std::vector<FetchedIcon> Fixture::PlaceFetchedIcons(const std::wstring& tempFolder) const
{
    std::vector<FetchedIcon> icons;
    for (size_t i = 0; i < m_shortcuts.size(); ++i) {
        const Shortcut& s = m_shortcuts[i];
        if (s.kind != IconKind::LocalFile)
            continue;
        const int n = static_cast<int>(i);
        const std::wstring name = NameOf(n);
        FetchedIcon icon{i,
                         name,
                         tempFolder + L"\\" + name + L".url.ico",
                         m_tree.MakeFolder(L"基準\\" + FolderOf(n)) + L"\\" + name + L".url",
                         m_tree.MakeFolder(L"基準保存\\" + FolderOf(n)) + L"\\" + name + L".ico",
                         testsupport::ReadBytes(s.path)};
        // The same number gives the same bytes as the icon the constructor wrote.
        testsupport::WriteBytes(icon.tempFile, IconBytes(n));
        testsupport::WriteBytes(icon.twin, icon.bytes);
        icons.push_back(std::move(icon));
    }
    return icons;
}

void Fixture::PutBack(const std::vector<FetchedIcon>& icons) const
{
    for (const FetchedIcon& icon : icons) {
        // The place is an index into this fixture's own list, so the records must come from its
        // PlaceFetchedIcons.
        testsupport::WriteBytes(m_shortcuts[icon.shortcut].path, icon.bytes);
        testsupport::WriteBytes(icon.twin, icon.bytes);
        DeleteFileW(icon.twinCopy.c_str());
    }
}

} // namespace bench
