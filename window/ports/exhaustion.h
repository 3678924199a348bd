#pragma once

#include <span>
#include <stdexcept>

namespace quorvel {

// Running out of descriptors or memory shows up as whatever failed first ("x11
// not available", "no font", "Out of memory" from SDL); these name the cause.

// An error that names what ran out.
class ResourceExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ResourceExhausted, "too few file descriptors: ...", when fewer are free than the game
// holds at once: the display connection, SDL's second one and a file it reads. Before the display
// opens, so that no library reports its own failure first.
void RequireFreeDescriptors();

// Whether the process has run out of descriptors or memory, so that an error may
// have come from that rather than from what it names, and then what, as "out of
// memory (the address space is limited to 40 MiB)" in `out` (cut to fit). It
// allocates nothing: there may be no memory left. `allocationFailed` when the
// error was an allocation that failed.
bool DescribeExhaustion(bool allocationFailed, std::span<char> out);

}  // namespace quorvel
