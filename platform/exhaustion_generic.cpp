#include "window/ports/exhaustion.h"

#include <cstdio>

namespace quorvel {

// Windows and the browser set no per-process limit on handles or memory that a
// launcher chooses, so only a failed allocation tells.
void RequireFreeDescriptors() {}

bool DescribeExhaustion(bool allocationFailed, std::span<char> out) {
  if (!allocationFailed || out.empty())
    return allocationFailed;
  std::snprintf(out.data(), out.size(), "out of memory");
  return true;
}

}  // namespace quorvel
