// Times the first load of the favorites, save all and the shut-down, per unit of their work, against the bare
// cost of the calls each must make.
#include "Baseline.h"
#include "Clock.h"
#include "Fixture.h"
#include "PickerCreation.h"
#include "SaveAndShutdown.h"

#include "dialogs/frmProgress.h"
#include "favorites/CFavorites_.h"
#include "mainwindow/frmMain.h"
#include "platform/Int16.h"
#include "support/Pump.h"
#include "support/SystemObjects.h"
#include "support/TempTree.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace bench;
using testsupport::Pump;

// Reaches the main window's tree build, so that its reading can be timed step by step.
struct frmMainTestAccess {
    static void MakeTreeView(frmMain& f) { f.MakeTreeView(); }
};

namespace {

constexpr int kSizes[] = {500, 2000, 8000};

struct Times {
    double mirror = 0; // the save folder's mirror of the Favorites folders
    double read = 0;   // the store's reading, with a progress step (and repaint) per shortcut
    double tree = 0;   // image list and tree
    double steps = 0;  // as many progress steps again, timed alone (not part of the total)
    [[nodiscard]] double Total() const { return mirror + read + tree; }
};

// The GDI and USER objects the process holds at a moment.
struct Objects {
    int gdi = 0;
    int user = 0;
};

Objects Held() { return Objects{testsupport::GdiObjects(), testsupport::UserObjects()}; }

struct Row {
    int shortcuts;
    Times load;
    double baseline;
    double startup;        // the whole start-up, window creation and dialogs included
    Objects afterStartup;  // once the start-up has read every favorite
    Objects afterReading;  // once the timed reading again has built the list and the tree
};

// One size of one operation: its units of work, its seconds and its baseline's.
struct Operation {
    int units;
    double seconds;
    double baseline;
    double steps = 0; // as many progress steps as the operation makes, timed alone (not part of its seconds)
};

void CheckRead(frmMain& f, int expected)
{
    const auto named = std::count_if(f.m_tFavorites.begin(), f.m_tFavorites.end(),
                                     [](const favorites::FavoriteData& d) { return !d.sFavoriteName.empty(); });
    // The top node, a node per folder of 20 and one per favorite.
    const int nodes = 1 + (expected + 19) / 20 + expected;
    if (named != expected || f.tvwFavorites->Nodes().Count() != nodes)
        throw std::runtime_error("the load did not read every shortcut into the tree");
}

// The real start-up (the main window shown, then disabled, the progress window up with "Now Loading...",
// the first load, the window enabled), timed whole; then the main window's reading again on the same
// shown and disabled window, its steps timed one by one, on an empty tree and image list as at the first load.
// The window stays loaded and enabled for save all and the shut-down.
Times FirstLoad(frmMain& f, int expected, double& startup, Objects& afterStartup, Objects& afterReading)
{
    const Clock::time_point begin = Clock::now();
    f.Load();
    startup = Seconds(begin, Clock::now());
    CheckRead(f, expected);
    Pump();
    afterStartup = Held();

    f.tvwFavorites->Nodes().Clear();
    f.imlIcons.Clear();
    f.SetEnabled(false);
    dialogs::frmProgress& progress = dialogs::frmProgress::Instance();
    const frmMain::DialogPlace place = f.DialogPosition();
    progress.Load();
    progress.SetPosition(place.iX, place.iY);
    progress.Show();
    progress.SetMessage(L"Now Loading...");
    progress.Refresh();

    favorites::CFavorites_& store = *f.m_oFavorites;
    Times t;
    const Clock::time_point start = Clock::now();
    f.m_sFavPath = store.GetFavoritesFolder();
    const std::wstring savePath = f.m_sFavPath + L"\\..\\" + favorites::CFavorites_::SaveFolder();
    if (!store.MakeSaveFolder(f.m_sFavPath, savePath))
        throw std::runtime_error("the save folder could not be made");
    const Clock::time_point mirrored = Clock::now();
    if (!store.GetFavorites(f.m_sFavPath, f.m_tFavorites))
        throw std::runtime_error("the favorites could not be read");
    const Clock::time_point read = Clock::now();
    frmMainTestAccess::MakeTreeView(f);
    const Clock::time_point built = Clock::now();
    t.mirror = Seconds(start, mirrored);
    t.read = Seconds(mirrored, read);
    t.tree = Seconds(read, built);
    CheckRead(f, expected);

    // The progress steps alone, each with its repaint of the counter and of the main window (now with
    // its full tree): the part of the reading that is no platform call of the reading itself.
    progress.SetProgress(platform::ToInt16(expected + 1));
    const Clock::time_point stepping = Clock::now();
    for (int i = 0; i < expected; ++i)
        progress.AddProgress();
    t.steps = Seconds(stepping, Clock::now());

    progress.Unload();
    f.SetEnabled(true);
    Pump();
    afterReading = Held();
    return t;
}

// The files of a folder tree, counted to check what an operation left.
int FilesUnder(const std::wstring& folder)
{
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        count += entry.is_regular_file() ? 1 : 0;
    return count;
}

double Micro(double seconds, int n) { return seconds * 1e6 / n; }

// One operation's table: per size the time per unit of the operation and of its baseline, their ratio,
// and how each grew from the size before (x1.00: the cost per unit stays flat).
void PrintOperation(const char* title, const char* unit, const std::vector<Operation>& rows)
{
    std::printf("\n%s, microseconds per %s\n", title, unit);
    std::printf("%9s %10s %10s %7s %9s %9s\n", "size", "operation", "baseline", "ratio", "growth", "(base)");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Operation& r = rows[i];
        const double op = Micro(r.seconds, r.units), base = Micro(r.baseline, r.units);
        std::printf("%9d %10.1f %10.1f %7.2f", r.units, op, base, op / base);
        if (i == 0) {
            std::printf(" %9s %9s\n", "", "");
            continue;
        }
        const Operation& p = rows[i - 1];
        std::printf("     x%.2f     x%.2f\n", op / Micro(p.seconds, p.units), base / Micro(p.baseline, p.units));
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Save all over the tree that the first load left, with a quarter of the favorites pointed at fetched icons, then
// its baseline over the same number of nodes and icons; three times, each from the same files (the save folder
// emptied, the shortcuts put back), and the medians taken, as the machine's speed wanders.
Operation SaveAll(frmMain& f, const Fixture& fixture, const std::vector<FetchedIcon>& icons, double pause)
{
    constexpr int kRuns = 3;
    const std::wstring saveFolder = favorites::CFavorites_::SavePath(f.m_sFavPath);
    const int nodes = f.tvwFavorites->Nodes().Count();
    std::vector<double> seconds, baseline;
    for (int run = 0; run < kRuns; ++run) {
        if (run > 0) {
            fixture.PutBack(icons);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(saveFolder))
                if (entry.is_regular_file())
                    std::filesystem::remove(entry.path());
        }
        UseFetchedIcons(f, icons);
        seconds.push_back(SaveAllSeconds(f, pause));
        if (FilesUnder(saveFolder) != static_cast<int>(icons.size()))
            throw std::runtime_error("save all did not save every fetched icon");
        baseline.push_back(SaveAllBaselineSeconds(icons, nodes));
    }
    return Operation{nodes, Median(seconds), Median(baseline)};
}

// Puts the save folder tree back from `copy`, with the fetched icons in the temporary folder, as save all left them.
void PutBackShutdownFiles(const std::wstring& copy, const std::wstring& saveFolder,
                          const std::vector<FetchedIcon>& icons, const std::string& iconBytes)
{
    std::filesystem::remove_all(saveFolder);
    std::filesystem::copy(copy, saveFolder, std::filesystem::copy_options::recursive);
    for (const FetchedIcon& icon : icons)
        testsupport::WriteBytes(icon.tempFile, iconBytes);
}

// As many progress steps as the shut-down makes, with the counter shown, over the window as the shut-down meets it:
// the part of the shut-down that is no file call.
double ShutdownStepsSeconds(frmMain& f, int files)
{
    dialogs::frmProgress& progress = dialogs::frmProgress::Instance();
    const frmMain::DialogPlace place = f.DialogPosition();
    progress.Load();
    progress.SetPosition(place.iX, place.iY);
    progress.Show();
    progress.SetProgress(platform::ToInt16(files + 1));
    progress.SetMessage(L"Now Finishing...");
    progress.SetNumLabelVisible(true);
    progress.Refresh();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < files; ++i)
        progress.AddProgress();
    const double seconds = Seconds(start, Clock::now());
    progress.Unload();
    Pump();
    return seconds;
}

// The shut-down over the save folder tree that the first load and save all left, then its baseline over the same
// tree; three times, each from a copy of that tree (the window started again before the later runs, as a user
// would), with the temporary folder's icons and the baseline's copies of them written again, and the medians taken.
Operation Shutdown(frmMain& f, const std::vector<FetchedIcon>& icons, double pause)
{
    constexpr int kRuns = 3;
    const std::wstring favoritesFolder = f.m_sFavPath;
    const std::wstring saveFolder = favorites::CFavorites_::SavePath(favoritesFolder);
    const int files = FilesUnder(saveFolder);
    const std::string iconBytes = testsupport::ReadBytes(icons.front().tempFile);
    const testsupport::TempTree copyTree;
    const std::wstring copy = copyTree.Path(L"SavedIEIcon");
    std::filesystem::copy(saveFolder, copy, std::filesystem::copy_options::recursive);
    std::vector<std::wstring> copies;
    for (const FetchedIcon& icon : icons)
        copies.push_back(icon.twinCopy);

    const double steps = ShutdownStepsSeconds(f, files);
    std::vector<double> seconds, baseline;
    for (int run = 0; run < kRuns; ++run) {
        PutBackShutdownFiles(copy, saveFolder, icons, iconBytes);
        if (run > 0) {
            f.Load();
            Pump();
            if (!f.IsLoaded() || !f.m_oFavorites)
                throw std::runtime_error("the window did not start again for the next shut-down");
            // A new store knows only its own fetches; the icons put back stand for those of its reading.
            NoteFetchedIcons(f, icons);
        }
        seconds.push_back(ShutdownSeconds(f, pause));
        if (FilesUnder(saveFolder) != files || FilesUnder(favorites::CFavorites_::TempFolderPath()) != 0)
            throw std::runtime_error("the shut-down did not leave the save folder and the temporary folder as expected");
        PutBackShutdownFiles(copy, saveFolder, icons, iconBytes);
        for (const std::wstring& twinCopy : copies)
            testsupport::WriteBytes(twinCopy, iconBytes);
        baseline.push_back(ShutdownBaselineSeconds(favoritesFolder, saveFolder, copies));
    }
    // The icons put back for the last baseline are the benchmark's own; no later size's store knows them.
    for (const FetchedIcon& icon : icons)
        DeleteFileW(icon.tempFile.c_str());
    return Operation{files, Median(seconds), Median(baseline), steps};
}

// Where the first load's time goes.
void PrintParts(const std::vector<Row>& rows)
{
    std::printf("\nfirst load by part, microseconds per shortcut (load = mirror + read + tree; start-up = the whole\n"
                "start-up, window and dialogs included; steps = as many progress steps again over the full tree)\n");
    std::printf("%9s %10s %10s %10s %10s %10s %10s\n", "shortcuts", "start-up", "load", "mirror", "read", "tree",
                "(steps)");
    for (const Row& r : rows) {
        const int n = r.shortcuts;
        std::printf("%9d %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f\n", n, Micro(r.startup, n), Micro(r.load.Total(), n),
                    Micro(r.load.mirror, n), Micro(r.load.read, n), Micro(r.load.tree, n), Micro(r.load.steps, n));
    }
}

// What the process holds once the favorites are read: flat from one size to the next when no picture keeps a
// system object of its own.
void PrintObjects(const std::vector<Row>& rows)
{
    std::printf("\nsystem objects held after the first load (start-up) and after the timed reading again (reading)\n");
    std::printf("%9s %21s %21s\n", "", "start-up", "reading");
    std::printf("%9s %10s %10s %10s %10s\n", "shortcuts", "GDI", "USER", "GDI", "USER");
    for (const Row& r : rows)
        std::printf("%9d %10d %10d %10d %10d\n", r.shortcuts, r.afterStartup.gdi, r.afterStartup.user,
                    r.afterReading.gdi, r.afterReading.user);
}

} // namespace

// Sizes given on the command line replace the three (a shorter run while trying a change) and leave out the
// picker; with the argument "picker" only the picker's creation is timed.
int main(int argc, char** argv)
{
    try {
        CoInitialize(nullptr);
        if (argc > 1 && std::strcmp(argv[1], "picker") == 0) {
            RunPickerCreation();
            return 0;
        }
        std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
        if (argc > 1) {
            sizes.clear();
            for (int i = 1; i < argc; ++i)
                sizes.push_back(std::max(4, std::atoi(argv[i]))); // a quarter with a fetched icon is one at least
        }
        frmMain& f = frmMain::Instance();
        std::vector<Row> rows;
        std::vector<Operation> loads, saves, shutdowns;
        for (int n : sizes) {
            std::wstring shell32, urlDll;
            {
                favorites::CFavorites_ paths;
                shell32 = paths.Shell32DLL();
                urlDll = paths.URLDLL();
            }
            // The benchmark's own temporary folder, beside it: a run that failed may have left its icons there.
            testsupport::RemoveFilesOf(favorites::CFavorites_::TempFolderPath());
            const Clock::time_point built = Clock::now();
            Fixture fixture(n, shell32);
            std::printf("%d shortcuts: fixture written in %.1f s\n", n, Seconds(built, Clock::now()));
            std::fflush(stdout);
            // The timed reading and the baseline both come after the start-up, so both meet the files
            // in the system's cache.
            double startup = 0;
            Objects afterStartup, afterReading;
            const Times load = FirstLoad(f, n, startup, afterStartup, afterReading);
            const double baseline = BaselineSeconds(fixture.Shortcuts(), urlDll);
            rows.push_back(Row{n, load, baseline, startup, afterStartup, afterReading});
            loads.push_back(Operation{n, load.Total(), baseline});
            std::printf("%d shortcuts: start-up %.2f s, reading %.2f s, baseline %.2f s\n", n, startup,
                        load.Total(), baseline);
            std::fflush(stdout);

            const std::vector<FetchedIcon> icons = fixture.PlaceFetchedIcons(favorites::CFavorites_::TempFolderPath());
            const double pause = PauseSeconds();
            saves.push_back(SaveAll(f, fixture, icons, pause));
            std::printf("%d shortcuts: save all %.2f s, baseline %.2f s\n", n, saves.back().seconds,
                        saves.back().baseline);
            std::fflush(stdout);
            shutdowns.push_back(Shutdown(f, icons, pause));
            std::printf("%d shortcuts: shut-down %.2f s (its progress steps alone %.2f s), baseline %.2f s\n", n,
                        shutdowns.back().seconds, shutdowns.back().steps, shutdowns.back().baseline);
            std::fflush(stdout);
        }
        PrintOperation("first load (the main window's GetFavorites, main window shown and disabled)", "shortcut",
                       loads);
        PrintOperation("save all (cmdSaveAll_Click until its notice, less its pause, median of three; a quarter of "
                       "the favorites with a fetched icon)",
                       "tree node", saves);
        PrintOperation("shut-down (Form_Unload, less its pause, median of three; the save folder tree as save all "
                       "left it)",
                       "file of the save folder tree", shutdowns);
        PrintParts(rows);
        PrintObjects(rows);
        if (argc <= 1)
            RunPickerCreation();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_firstload: %s\n", e.what());
        return 1;
    }
}
