// The baseline: the reading's platform calls made straight, with nothing of the program around them.
#include "Baseline.h"

#include "Clock.h"
#include "platform/Handle.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <stdexcept>

namespace bench {

namespace {

void ReadKey(const std::string& file, const char* key, const char* fallback)
{
    char buffer[255];
    GetPrivateProfileStringA("InternetShortcut", key, fallback, buffer, sizeof(buffer), file.c_str());
}

void AskFavoritesFolder()
{
    ITEMIDLIST* list = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, CSIDL_FAVORITES, &list) != S_OK || !list)
        throw std::runtime_error("the shell names no Favorites folder");
    char path[MAX_PATH] = {};
    SHGetPathFromIDListA(list, path);
    CoTaskMemFree(list);
}

// A 32 x 32 surface like the main window's scratch box.
class Surface {
public:
    Surface()
    {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        m_bitmap = CreateCompatibleBitmap(screen, 32, 32);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Surface()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void Draw(const std::string& file, int index)
    {
        HICON icon = ExtractIconA(GetModuleHandleA(nullptr), file.c_str(), static_cast<UINT>(index));
        DrawIcon(m_dc, 0, 0, icon);
        if (icon)
            DestroyIcon(icon);
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace

double BaselineSeconds(const std::vector<Shortcut>& shortcuts, const std::wstring& urlDll)
{
    Surface surface;
    const std::string urlDllAnsi = platform::ToAnsi(urlDll);
    // The texts are converted beforehand: the program's own conversions are part of what is measured.
    std::vector<std::string> files, icons;
    for (const Shortcut& s : shortcuts) {
        files.push_back(platform::ToAnsi(s.path));
        icons.push_back(platform::ToAnsi(s.iconFile));
    }
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        ReadKey(files[i], "IconFile", "");
        ReadKey(files[i], "IconIndex", "0");
        ReadKey(files[i], "URL", "");
        AskFavoritesFolder();
        switch (shortcuts[i].kind) {
        case IconKind::Library:
            surface.Draw(icons[i], shortcuts[i].iconIndex);
            break;
        case IconKind::LocalFile:
            (void)platform::LoadPicture(shortcuts[i].iconFile, platform::vbLPColor);
            break;
        case IconKind::None:
            surface.Draw(urlDllAnsi, 0);
            break;
        }
    }
    return Seconds(start, Clock::now());
}

} // namespace bench
