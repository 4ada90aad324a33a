// Ids of the program's resources: its icon, the window skin and the hot-spot cursor.
#pragma once

#define IDI_PROGRAM 1
#define IDB_SKIN 101
#define IDC_HOTSPOT 102
