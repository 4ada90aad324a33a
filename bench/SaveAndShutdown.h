// Save all and the shut-down timed through the main window's own handlers.
#pragma once

#include "Fixture.h"

#include "mainwindow/frmMain.h"

#include <vector>

namespace bench {

// Points the favorites of `icons` at their fetched icons in the main window's records, as the reading leaves a
// favorite whose icon it fetched; error when a favorite is missing.
void UseFetchedIcons(frmMain& f, const std::vector<FetchedIcon>& icons);
// Counts the icons of `icons` among the temporary folder's files that the window's store fetched, as a reading
// that fetched them leaves them, so that its shut-down deletes them; error when a favorite is missing.
void NoteFetchedIcons(frmMain& f, const std::vector<FetchedIcon>& icons);

// Seconds of save all (`cmdSaveAll_Click`) from its start until its closing notice shows, less the
// handler's pause of `pause` seconds; the notice is answered at once.
[[nodiscard]] double SaveAllSeconds(frmMain& f, double pause);

// Seconds of the shut-down (`Form_Unload`, run by unloading the window) until the window's destruction begins,
// less its pause of `pause` seconds.
[[nodiscard]] double ShutdownSeconds(frmMain& f, double pause);

// What the handlers' pause of 500 ms takes here.
[[nodiscard]] double PauseSeconds();

} // namespace bench
