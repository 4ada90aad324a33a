// The baselines of save all and of the shut-down: their file and profile calls made straight.
#include "Baseline.h"

#include "Clock.h"
#include "PlainWindow.h"

#include "platform/Text.h"

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// Times the bare file and profile calls of a save all and of a shut-down, each step paired with
// the repaints of two plain windows. The windows and the converted texts are made before the clock
// starts, so they cost the result nothing. Save all rewrites the icon keys of each twin and copies
// its icon; the shut-down deletes the temporary files, counts the saved ones for the progress
// total and then walks them beside the favorites. A folder that cannot be listed or an icon that
// cannot be copied throws instead of giving a time.
constexpr char kSection[] = "InternetShortcut";

std::string ReadKey(const std::string& file, const char* key, const char* fallback)
{
    // Holds 254 characters and the terminator; a longer value comes back cut.
    char buffer[255];
    GetPrivateProfileStringA(kSection, key, fallback, buffer, sizeof(buffer), file.c_str());
    return buffer;
}

void WriteKey(const std::string& file, const char* key, const std::string& value)
{
    WritePrivateProfileStringA(kSection, key, value.c_str(), file.c_str());
}

// Calls `each` with the name and kind of every entry of the folder but "." and "..".
void List(const std::wstring& folder, const std::function<void(const std::wstring&, bool)>& each)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        throw std::runtime_error("a folder of the baseline cannot be listed");
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            each(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

int CountFiles(const std::wstring& folder)
{
    int count = 0;
    List(folder, [&](const std::wstring& name, bool isFolder) {
        // A folder adds the files below it but not itself: two files and a subfolder with three
        // give 5.
        count += isFolder ? CountFiles(folder + L"\\" + name) : 1;
    });
    return count;
}

// The pruning's walk, deleting nothing: the tree is as the first load and save all leave it.
void Prune(const std::wstring& favorites, const std::wstring& save, const std::function<void()>& step)
{
    List(save, [&](const std::wstring& name, bool isFolder) {
        if (isFolder) {
            // A saved folder is entered only when the favorites have a folder of the same name;
            // otherwise it is passed over without a step.
            const DWORD twin = GetFileAttributesW((favorites + L"\\" + name).c_str());
            if (twin != INVALID_FILE_ATTRIBUTES && (twin & FILE_ATTRIBUTE_DIRECTORY))
                Prune(favorites + L"\\" + name, save + L"\\" + name, step);
            return;
        }
        // Swaps the last four characters, so "Site.ico" looks for "Site.url"; the name must end in
        // a dot and three letters.
        const std::wstring shortcut = name.substr(0, name.size() - 4) + L".url";
        bool found = false;
        // The favorites folder is listed again for every saved file. List has no early end, so
        // `found ||` keeps a match through the remaining entries.
        List(favorites, [&](const std::wstring& entry, bool entryIsFolder) {
            found = found || (!entryIsFolder && entry == shortcut);
        });
        if (!found)
            throw std::runtime_error("the baseline found a saved icon without its shortcut");
        step();
    });
}

} // namespace

double SaveAllBaselineSeconds(const std::vector<FetchedIcon>& icons, int nodes)
{
    // The texts are converted beforehand, as in the first load's baseline.
    struct Save {
        std::string twin;
        std::string copy;
    };
    std::vector<Save> saves;
    for (const FetchedIcon& icon : icons)
        saves.push_back(Save{platform::ToAnsi(icon.twin), platform::ToAnsi(icon.twinCopy)});
    PlainWindow main(720, 608, false);
    PlainWindow progress(280, 287, true);

    const Clock::time_point start = Clock::now();
    for (int i = 0; i < nodes; ++i) {
        // Nodes beyond the icons only advance the progress: with 100 nodes and 30 icons, the last
        // 70 rounds touch no file.
        if (static_cast<size_t>(i) < saves.size()) {
            const Save& s = saves[static_cast<size_t>(i)];
            const FetchedIcon& icon = icons[static_cast<size_t>(i)];
            // "-1" is the fallback for a missing key, so the original icon is recorded once and a
            // later run keeps it. This must come before IconFile is overwritten below, or the
            // copy's path would be recorded as the original.
            if (ReadKey(s.twin, "OriginalIcon", "-1") == "-1") {
                WriteKey(s.twin, "OriginalIcon", ReadKey(s.twin, "IconFile", ""));
                WriteKey(s.twin, "OriginalIndex", ReadKey(s.twin, "IconIndex", ""));
            }
            // FALSE lets the copy replace one left by an earlier run.
            if (!CopyFileW(icon.tempFile.c_str(), icon.twinCopy.c_str(), FALSE))
                throw std::runtime_error("the baseline could not copy an icon");
            WriteKey(s.twin, "IconFile", s.copy);
            WriteKey(s.twin, "IconIndex", "0");
        }
        ProgressStep(progress, main, i + 1, nodes, false);
    }
    return Seconds(start, Clock::now());
}

double ShutdownBaselineSeconds(const std::wstring& favorites, const std::wstring& saveFolder,
                               const std::vector<std::wstring>& tempFiles)
{
    PlainWindow main(720, 608, false);
    PlainWindow progress(280, 287, true);

    const Clock::time_point start = Clock::now();
    for (const std::wstring& file : tempFiles)
        DeleteFileW(file.c_str());
    // The count belongs to the timed work, and the steps need it beforehand as their total.
    const int total = CountFiles(saveFolder);
    int done = 0;
    Prune(favorites, saveFolder, [&] { ProgressStep(progress, main, ++done, total, true); });
    return Seconds(start, Clock::now());
}

} // namespace bench
