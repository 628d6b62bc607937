#pragma once

// GTK for the UI tests: one initialisation per process (ctest runs one test per process).

namespace vidaroradi::testing::ui {

// Initialises GTK and gtkmm once; fails the process when there is no display.
void ensureGtk();

}  // namespace vidaroradi::testing::ui
