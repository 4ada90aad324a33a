// Times the picker's creation (every icon into its image list, the first page shown) against ExtractIconA +
// DrawIcon of every icon of the same library, in alternating runs, and breaks the difference down.
#include "PickerCreation.h"

#include "Clock.h"

#include "favorites/CFavorites_.h"
#include "picker/uctlIcon.h"
#include "platform/Form.h"
#include "platform/Handle.h"
#include "platform/ImageList.h"
#include "platform/PictureBox.h"
#include "platform/Text.h"
#include "support/Pump.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

constexpr int kRuns = 5;

// A hidden window to hold the picker, as the main window holds it before it is shown.
class Host : public platform::Form {
public:
    Host() : Form(platform::FormOptions{L"bench", 6000, 6000, 0, 0, false, 0, platform::kButtonFace}) {}
    ~Host() override { Unload(); }
    platform::PictureBox scratch;

protected:
    void CreateControls() override
    {
        scratch.Create(*this, platform::Place{5520, 2640, 480, 480}, platform::BoxBorder::None, false);
    }
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Time(const std::function<void()>& run)
{
    const Clock::time_point start = Clock::now();
    run();
    return Seconds(start, Clock::now());
}

// The bare calls: the count, then each icon extracted, drawn on a 32 x 32 surface and destroyed.
int Baseline(const std::string& library)
{
    HDC screen = GetDC(nullptr);
    platform::MemoryDc dc(CreateCompatibleDC(screen));
    platform::BitmapHandle surface(CreateCompatibleBitmap(screen, 32, 32));
    ReleaseDC(nullptr, screen);
    platform::ScopedSelect select(dc.get(), surface.get());
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const int n = static_cast<int>(reinterpret_cast<INT_PTR>(ExtractIconA(instance, library.c_str(), UINT_MAX)));
    for (int k = 0; k < n; ++k) {
        HICON icon = ExtractIconA(instance, library.c_str(), static_cast<UINT>(k));
        DrawIcon(dc.get(), 0, 0, icon);
        if (icon)
            DestroyIcon(icon);
    }
    return n;
}

// What the picker adds to each icon: the drawing copied as a picture, added to a 32 x 32 list, the box cleared.
void ListSteps(Host& host, int n)
{
    platform::ImageList list(32, 32);
    for (int k = 0; k < n; ++k) {
        list.Add(std::to_wstring(k) + L"_", host.scratch.Image());
        host.scratch.SetPicture(nullptr);
    }
}

} // namespace
} // namespace bench

namespace picker {

// Makes the picker's window and controls, then times its initialisation alone: the store, every icon into its
// image list, the first page and icon 0 chosen.
struct uctlIconBenchAccess {
    static double InitialisationSeconds(uctlIcon& control, platform::Container& host)
    {
        control.UserControl::Create(host, platform::Place{360, 600, 4215, 4215}, false);
        return bench::Time([&] { control.UserControl_Initialize(); });
    }
};

} // namespace picker

namespace bench {

namespace {

struct Creation {
    double whole = 0;          // the control's Create: its window and controls, then its initialisation
    double initialisation = 0; // the initialisation alone
};

Creation TimeCreation(Host& host, int& icons)
{
    Creation c;
    auto control = std::make_unique<picker::uctlIcon>();
    c.whole = Time([&] { control->Create(host, platform::Place{360, 600, 4215, 4215}, false); });
    icons = control->imlIconList.Count();
    control = std::make_unique<picker::uctlIcon>();
    testsupport::Pump();
    c.initialisation = picker::uctlIconBenchAccess::InitialisationSeconds(*control, host);
    control.reset();
    testsupport::Pump();
    return c;
}

} // namespace

void RunPickerCreation()
{
    std::wstring library;
    {
        favorites::CFavorites_ paths;
        library = paths.Shell32DLL();
    }
    const std::string libraryAnsi = platform::ToAnsi(library);
    Host host;
    host.Load();
    testsupport::Pump();

    std::vector<double> whole, initialisation, baseline, list;
    int icons = 0;
    for (int run = 0; run < kRuns; ++run) {
        baseline.push_back(Time([&] { icons = Baseline(libraryAnsi); }));
        int listed = 0;
        const Creation c = TimeCreation(host, listed);
        whole.push_back(c.whole);
        initialisation.push_back(c.initialisation);
        if (listed != icons)
            std::fprintf(stderr, "picker: %d icons in its list, %d in the library\n", listed, icons);
        list.push_back(Time([&] { ListSteps(host, icons); }));
    }
    const double w = Median(whole), i = Median(initialisation), b = Median(baseline), l = Median(list);
    std::printf("\npicker creation over %d icons of %s, median of %d runs each (ms)\n", icons,
                libraryAnsi.c_str(), kRuns);
    std::printf("%10s %10s %7s | %10s %7s | in both: %10s\n", "baseline", "loading", "ratio", "creation", "ratio",
                "list+clear");
    std::printf("%10.1f %10.1f %7.2f | %10.1f %7.2f | %19.1f\n", b * 1e3, i * 1e3, i / b, w * 1e3, w / b,
                l * 1e3);
    std::printf("(baseline: ExtractIconA + DrawIcon + DestroyIcon of every icon; loading: the picker's\n"
                " initialisation, i.e. its store, every icon into its image list and the first page shown;\n"
                " creation: the same with the making of its window and controls before it; list+clear: each\n"
                " drawing copied as a picture, added to the list and the scratch box cleared, timed alone)\n");
    std::fflush(stdout);
}

} // namespace bench
