// The icon picker's creation against the bare extraction and drawing of every icon of the library.
#pragma once

namespace bench {

// Times both side by side, five runs each, and prints the medians, their ratio and where the rest goes.
void RunPickerCreation();

} // namespace bench
