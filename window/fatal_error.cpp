#include "window/fatal_error.h"

#include <unistd.h>

#include <iostream>

#include "window/platform.h"

namespace quorvel {

void ReportFatalError(const std::string& line) {
  std::cerr << line << '\n' << std::flush;
  if (isatty(STDERR_FILENO) == 1)
    return;
  ShowFatalErrorBox(line);
}

}  // namespace quorvel
