// The baseline: the reading's platform calls made straight, with nothing of the program around them.
#include "Baseline.h"

#include "Clock.h"
#include "PlainWindow.h"

#include "platform/Handle.h"
#include "platform/PictureLoader.h"
#include "platform/Text.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <stdexcept>
#include <string>

namespace bench {

namespace {

// The value read is thrown away, since the call's time is what counts. The buffer takes at most
// 254 characters and a terminating null; a missing key copies `fallback` into it instead.
void ReadKey(const std::string& file, const char* key, const char* fallback)
{
    char buffer[255];
    GetPrivateProfileStringA("InternetShortcut", key, fallback, buffer, sizeof(buffer), file.c_str());
}

// Goes through an item ID list and turns it into a path, two shell calls for one query. The path
// itself is dropped.
void AskFavoritesFolder()
{
    ITEMIDLIST* list = nullptr;
    if (SHGetSpecialFolderLocation(nullptr, CSIDL_FAVORITES, &list) != S_OK || !list)
        throw std::runtime_error("the shell names no Favorites folder");
    char path[MAX_PATH] = {};
    SHGetPathFromIDListA(list, path);
    // The shell allocates the list and the caller owns it, so without this each shortcut timed
    // would leak one.
    CoTaskMemFree(list);
}

// A 32 x 32 surface like the main window's scratch box.
class Surface {
public:
    Surface()
    {
        HDC screen = GetDC(nullptr);
        m_dc = CreateCompatibleDC(screen);
        // Made from the screen's context: a new memory context holds a 1 x 1 monochrome bitmap,
        // and a bitmap compatible with that would have no colours.
        m_bitmap = CreateCompatibleBitmap(screen, 32, 32);
        ReleaseDC(nullptr, screen);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Surface()
    {
        // The first bitmap goes back in before the deletes, as GDI does not delete a bitmap that
        // is still selected into a context.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would delete the same context and bitmap a second time.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    void Draw(const std::string& file, int index)
    {
        // Each call makes a new icon that the caller must destroy. With 8000 shortcuts, half
        // naming a library and a quarter naming nothing, that is 6000 icons.
        HICON icon = ExtractIconA(GetModuleHandleA(nullptr), file.c_str(), static_cast<UINT>(index));
        DrawIcon(m_dc, 0, 0, icon);
        if (icon)
            DestroyIcon(icon);
    }

    // The drawing reduced to the list's 16 x 16 and added.
    void AddTo(HIMAGELIST list)
    {
        HDC small = CreateCompatibleDC(m_dc);
        // Here `m_dc` can serve as the model, because its colour bitmap is selected; `small` is
        // still monochrome.
        HBITMAP bitmap = CreateCompatibleBitmap(m_dc, 16, 16);
        HGDIOBJ old = SelectObject(small, bitmap);
        StretchBlt(small, 0, 0, 16, 16, m_dc, 0, 0, 32, 32, SRCCOPY);
        // The image list needs the bitmap free of any context, so it is deselected before the add.
        // The list copies the pixels, which lets the bitmap be deleted afterwards.
        SelectObject(small, old);
        DeleteDC(small);
        ImageList_Add(list, bitmap, nullptr);
        DeleteObject(bitmap);
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace

// Works in three stages: everything is prepared, the loop alone is timed, then the controls are
// torn down. With no shortcuts the loop is skipped and the result is close to zero.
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
    // The windows and controls are made beforehand, as the program's are at start-up.
    PlainWindow main(720, 608, false);
    PlainWindow progress(280, 287, true);
    HWND tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASLINES
                                | TVS_HASBUTTONS | TVS_SHOWSELALWAYS, 29, 43, 280, 287, main.hWnd(), nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    TVINSERTSTRUCTA top{};
    top.hParent = TVI_ROOT;
    top.hInsertAfter = TVI_LAST;
    top.item.mask = TVIF_TEXT;
    // The structure wants a non-const pointer, though an insert only reads the text.
    top.item.pszText = const_cast<char*>("top");
    const auto root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&top)));
    const int count = static_cast<int>(shortcuts.size());
    // Room for `count + 1` pictures from the start, 501 for 500 shortcuts, so the list never has
    // to grow inside the timed loop.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, count + 1, 4);
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
    std::vector<std::string> names;
    // Keeps what follows the last backslash: "C:\Fav\a.url" gives "a.url". Without a backslash,
    // npos + 1 wraps to 0 and the whole path stays.
    for (const Shortcut& s : shortcuts)
        names.push_back(platform::ToAnsi(s.path.substr(s.path.find_last_of(L'\\') + 1)));

    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        ReadKey(files[i], "IconFile", "");
        ReadKey(files[i], "IconIndex", "0");
        ReadKey(files[i], "URL", "");
        ReadKey(files[i], "OriginalIcon", "-1");
        AskFavoritesFolder();
        switch (shortcuts[i].kind) {
        case IconKind::Library:
            surface.Draw(icons[i], shortcuts[i].iconIndex);
            surface.AddTo(list);
            break;
        // The braces end the life of `picture` and `icon` here; C++ allows no jump to a later case
        // past their initialisation.
        case IconKind::LocalFile: {
            const platform::PicturePtr picture = platform::LoadPicture(shortcuts[i].iconFile, platform::vbLPColor);
            const platform::IconHandle icon = picture ? picture->MakeIcon() : platform::IconHandle{};
            if (icon)
                ImageList_AddIcon(list, icon.get());
            break;
        }
        case IconKind::None:
            surface.Draw(urlDllAnsi, 0);
            surface.AddTo(list);
            break;
        }
        TVINSERTSTRUCTA insert{};
        insert.hParent = root;
        insert.hInsertAfter = TVI_LAST;
        // The tree reads only the fields named in the mask. Without the selected image's flag, a
        // selected node would show picture 0.
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.pszText = names[i].data();
        insert.item.iImage = insert.item.iSelectedImage = static_cast<int>(i);
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
        // Steps are counted from 1, so the last shortcut reports `count` of `count`.
        ProgressStep(progress, main, static_cast<int>(i) + 1, count, true);
    }
    // Read before the teardown, which is therefore not part of the result.
    const double seconds = Seconds(start, Clock::now());
    DestroyWindow(tree);
    // A tree view does not destroy its image list, so this is done by hand, once the tree that
    // uses it is gone.
    ImageList_Destroy(list);
    return seconds;
}

} // namespace bench
