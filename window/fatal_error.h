#pragma once

#include <string>

namespace quorvel {

// Reports the error that ends the program: one line on stderr, always. A player
// who started the game from a launcher never sees stderr, so when stderr is not
// a terminal the same line also shows in a message box where the platform can
// show one within the process (ShowFatalErrorBox, platform.h: not on Wayland),
// which waits until it is dismissed. Started from a terminal the line on stderr
// is the whole report.
void ReportFatalError(const std::string& line);

}  // namespace quorvel
