// Time from the performance counter.
#pragma once

#include <windows.h>

namespace bench {

// Reads the performance counter as raw ticks, which mean nothing alone; Seconds divides the
// difference of two readings by the counter's frequency.
struct Clock {
    using time_point = long long;
    static time_point now()
    {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return t.QuadPart;
    }
};

inline double Seconds(Clock::time_point from, Clock::time_point to)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(to - from) / static_cast<double>(f.QuadPart);
}

} // namespace bench
