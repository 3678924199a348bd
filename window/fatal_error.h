#pragma once

#include <exception>

namespace quorvel {

// Reports the error that ends the program: one line on stderr, always, which
// names running out of descriptors or memory first where that is the cause. A
// player who started the game from a launcher never sees stderr, so when stderr
// is not a terminal the same line also shows in a message box where the platform
// can show one within the process (ShowFatalErrorBox, ports/platform.h: not on
// Wayland), which waits until it is dismissed. Started from a terminal the line
// on stderr is the whole report. Out of descriptors or memory, it is too, and
// the program ends there with status 1: a box and the display's teardown need
// what ran out.
void ReportFatalError(const std::exception& error);

}  // namespace quorvel
