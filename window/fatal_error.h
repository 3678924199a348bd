#pragma once

#include <string>

namespace quorvel {

// Reports the error that ends the program: one line on stderr, always. A player
// who started the game from a launcher never sees stderr, so when the game had
// opened a real display and stderr is not a terminal, the same line also shows
// in a message box, which waits until it is dismissed (where the platform shows
// one without forking or running a program: not on Wayland). Started from a
// terminal, or with no display, the line on stderr is the whole report.
void ReportFatalError(const std::string& line);

}  // namespace quorvel
