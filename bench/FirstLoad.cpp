// Times the first load of the favorites, per shortcut, against the bare cost of the calls it must make.
#include "Baseline.h"
#include "Clock.h"
#include "Fixture.h"

#include "dialogs/frmProgress.h"
#include "favorites/CFavorites_.h"
#include "mainwindow/frmMain.h"
#include "platform/Int16.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using namespace bench;

namespace {

constexpr int kSizes[] = {500, 2000, 8000};

struct Times {
    double mirror = 0; // the save folder's mirror of the Favorites folders
    double read = 0;   // the store's reading, with a progress step (and repaint) per shortcut
    double tree = 0;   // image list and tree
    [[nodiscard]] double Total() const { return mirror + read + tree; }
};

struct Row {
    int shortcuts;
    Times load;
    double baseline;
};

// Handles what is pending; the quit that the main window's unloading posts is dropped.
void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The first load as start-up runs it: the main window shown and disabled, the progress window up with
// "Now Loading...", then the main window's reading of the favorites.
Times FirstLoad(frmMain& f, int expected)
{
    f.Load();
    f.SetEnabled(false);
    dialogs::frmProgress& progress = dialogs::frmProgress::Instance();
    progress.Load();
    progress.SetPosition(platform::RoundToInt16(f.Left() + 430.0f), platform::RoundToInt16(f.Top() + 650.0f));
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
    t.mirror = Seconds(start, mirrored);
    t.read = Seconds(mirrored, read);

    const auto named = std::count_if(f.m_tFavorites.begin(), f.m_tFavorites.end(),
                                     [](const favorites::FavoriteData& d) { return !d.sFavoriteName.empty(); });
    const std::wstring counter = progress.CounterText();
    if (named != expected || counter != std::to_wstring(expected) + L"/" + std::to_wstring(expected))
        throw std::runtime_error("the load did not read every shortcut");

    progress.Unload();
    f.SetEnabled(true);
    Pump();
    f.Unload();
    Pump();
    return t;
}

double Micro(double seconds, int n) { return seconds * 1e6 / n; }

void PrintTable(const std::vector<Row>& rows)
{
    std::printf("\n%9s %12s %12s %12s %12s %14s %8s\n", "shortcuts", "load us/sc", "mirror", "store read",
                "tree", "baseline us/sc", "ratio");
    for (const Row& r : rows) {
        const int n = r.shortcuts;
        std::printf("%9d %12.1f %12.1f %12.1f %12.1f %14.1f %8.2f\n", n, Micro(r.load.Total(), n),
                    Micro(r.load.mirror, n), Micro(r.load.read, n), Micro(r.load.tree, n), Micro(r.baseline, n),
                    r.load.Total() / r.baseline);
    }
    std::printf("\ngrowth of the cost per shortcut (x times, 1.00 = linear in the size):\n");
    for (size_t i = 1; i < rows.size(); ++i) {
        const Row& a = rows[i - 1];
        const Row& b = rows[i];
        auto grow = [&](double x, double y) { return (y / b.shortcuts) / (x / a.shortcuts); };
        std::printf("  %5d -> %5d: load x%.2f (mirror x%.2f, store read x%.2f, tree x%.2f), baseline x%.2f\n",
                    a.shortcuts, b.shortcuts, grow(a.load.Total(), b.load.Total()),
                    grow(a.load.mirror, b.load.mirror), grow(a.load.read, b.load.read),
                    b.load.tree > 0 ? grow(a.load.tree, b.load.tree) : 0.0, grow(a.baseline, b.baseline));
    }
}

} // namespace

int main()
{
    try {
        CoInitialize(nullptr);
        frmMain& f = frmMain::Instance();
        std::vector<Row> rows;
        for (int n : kSizes) {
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
            // Both the load and the baseline meet the files in the system's cache: the baseline runs
            // before and after the load, and its faster run counts.
            const double before = BaselineSeconds(fixture.Shortcuts(), urlDll);
            const Times load = FirstLoad(f, n);
            const double after = BaselineSeconds(fixture.Shortcuts(), urlDll);
            rows.push_back(Row{n, load, std::min(before, after)});
            std::printf("%d shortcuts: load %.2f s, baseline %.2f s / %.2f s\n", n, load.Total(), before, after);
            std::fflush(stdout);
        }
        PrintTable(rows);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_firstload: %s\n", e.what());
        return 1;
    }
}
