#include "window/fatal_error.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "window/ports/exhaustion.h"
#include "window/ports/platform.h"

namespace quorvel {

// Built in buffers of fixed size and written in one call: when memory ran out,
// nothing more can be allocated, not even for the line that says so.
void ReportFatalError(const std::exception& error) {
  const bool allocationFailed = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
  const bool named = dynamic_cast<const ResourceExhausted*>(&error) != nullptr;
  std::array<char, 160> cause{};
  const bool exhausted = !named && DescribeExhaustion(allocationFailed, cause);
  std::array<char, 1024> line{};
  if (!exhausted)
    std::snprintf(line.data(), line.size(), "quorvel: %s\n", error.what());
  else if (allocationFailed)
    std::snprintf(line.data(), line.size(), "quorvel: %s\n", cause.data());
  else
    std::snprintf(line.data(), line.size(), "quorvel: %s; %s\n", cause.data(), error.what());
  std::fputs(line.data(), stderr);
  std::fflush(stderr);
  // A box, and taking the display down, need the descriptors and memory that ran
  // out: Xlib asserts or reports a lost connection without them.
  if (exhausted || named)
    _exit(1);
  if (isatty(STDERR_FILENO) == 1)
    return;
  line[std::strlen(line.data()) - 1] = '\0';
  ShowFatalErrorBox(line.data());
}

}  // namespace quorvel
