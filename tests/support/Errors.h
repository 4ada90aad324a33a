// The number of the platform error that a call raises, or 0 when it raises none.
#pragma once

#include "platform/Error.h"

#include <cstdint>

namespace testsupport {

template <typename F>
int32_t ErrorNumberOf(F&& call)
{
    try {
        call();
    } catch (const platform::Error& e) {
        return e.Number();
    }
    return 0;
}

} // namespace testsupport
