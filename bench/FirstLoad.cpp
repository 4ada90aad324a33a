// Times the first load of the favorites, per shortcut, against the bare cost of the calls it must make.
#include "Baseline.h"
#include "Clock.h"
#include "Fixture.h"
#include "PickerCreation.h"

#include "dialogs/frmProgress.h"
#include "favorites/CFavorites_.h"
#include "mainwindow/frmMain.h"
#include "platform/Int16.h"
#include "support/Pump.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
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

struct Row {
    int shortcuts;
    Times load;
    double baseline;
    double startup; // the whole start-up, window creation and dialogs included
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
Times FirstLoad(frmMain& f, int expected, double& startup)
{
    const Clock::time_point begin = Clock::now();
    f.Load();
    startup = Seconds(begin, Clock::now());
    CheckRead(f, expected);
    Pump();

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
    f.Unload();
    Pump();
    return t;
}

double Micro(double seconds, int n) { return seconds * 1e6 / n; }

// One operation's table: per size the time per unit of the operation and of its baseline, their ratio,
// and how each grew from the size before (x1.00: the cost per unit stays flat).
void PrintOperation(const char* title, const char* unit, const std::vector<Row>& rows)
{
    std::printf("\n%s, microseconds per %s\n", title, unit);
    std::printf("%9s %10s %10s %7s %9s %9s\n", "size", "operation", "baseline", "ratio", "growth", "(base)");
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const double op = Micro(r.load.Total(), r.shortcuts), base = Micro(r.baseline, r.shortcuts);
        std::printf("%9d %10.1f %10.1f %7.2f", r.shortcuts, op, base, op / base);
        if (i == 0) {
            std::printf(" %9s %9s\n", "", "");
            continue;
        }
        const Row& p = rows[i - 1];
        std::printf("     x%.2f     x%.2f\n", op / Micro(p.load.Total(), p.shortcuts),
                    base / Micro(p.baseline, p.shortcuts));
    }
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
                sizes.push_back(std::max(1, std::atoi(argv[i])));
        }
        frmMain& f = frmMain::Instance();
        std::vector<Row> rows;
        for (int n : sizes) {
            std::wstring shell32, urlDll;
            {
                favorites::CFavorites_ paths;
                shell32 = paths.Shell32DLL();
                urlDll = paths.URLDLL();
            }
            const Clock::time_point built = Clock::now();
            Fixture fixture(n, shell32);
            std::printf("%d shortcuts: fixture written in %.1f s\n", n, Seconds(built, Clock::now()));
            std::fflush(stdout);
            // The timed reading and the baseline both come after the start-up, so both meet the files
            // in the system's cache.
            double startup = 0;
            const Times load = FirstLoad(f, n, startup);
            const double baseline = BaselineSeconds(fixture.Shortcuts(), urlDll);
            rows.push_back(Row{n, load, baseline, startup});
            std::printf("%d shortcuts: start-up %.2f s, reading %.2f s, baseline %.2f s\n", n, startup,
                        load.Total(), baseline);
            std::fflush(stdout);
        }
        PrintOperation("first load (the main window's GetFavorites, main window shown and disabled)", "shortcut",
                       rows);
        PrintParts(rows);
        if (argc <= 1)
            RunPickerCreation();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_firstload: %s\n", e.what());
        return 1;
    }
}
