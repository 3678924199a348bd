#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "window/ports/exhaustion.h"

namespace quorvel {
namespace {

// What the game holds at once at start beside the standard streams; it plays
// with exactly these free.
constexpr int kDescriptorsNeeded = 3;
// Room for what any step of the game allocates at once; reserved, never touched.
constexpr std::size_t kMemoryHeadroom = std::size_t{32} << 20;

// How many more descriptors the process can open, counted up to `most`.
int FreeDescriptors(int most) {
  int fds[kDescriptorsNeeded]{};
  int count = 0;
  while (count < most && (fds[count] = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) >= 0)
    ++count;
  for (int i = 0; i < count; ++i)
    close(fds[i]);
  return count;
}

// The soft limit, or 0 where none is set.
unsigned long long Limit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return 0;
  return static_cast<unsigned long long>(limit.rlim_cur);
}

bool MemoryToSpare() {
  void* room =
      mmap(nullptr, kMemoryHeadroom, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED)
    return false;
  munmap(room, kMemoryHeadroom);
  return true;
}

}  // namespace

void RequireFreeDescriptors() {
  const int free = FreeDescriptors(kDescriptorsNeeded);
  if (free >= kDescriptorsNeeded)
    return;
  char line[160];
  std::snprintf(line, sizeof line,
                "too few file descriptors: %d free under a limit of %llu, the game needs %d", free,
                Limit(RLIMIT_NOFILE), kDescriptorsNeeded);
  throw ResourceExhausted(line);
}

bool DescribeExhaustion(bool allocationFailed, std::span<char> out) {
  // A failure that left fewer than the display and one file need.
  if (const int free = FreeDescriptors(2); free < 2) {
    std::snprintf(out.data(), out.size(), "out of file descriptors (%d free under a limit of %llu)",
                  free, Limit(RLIMIT_NOFILE));
    return true;
  }
  const unsigned long long limit = Limit(RLIMIT_AS);
  if (!allocationFailed && (limit == 0 || MemoryToSpare()))
    return false;
  if (limit == 0)
    std::snprintf(out.data(), out.size(), "out of memory");
  else
    std::snprintf(out.data(), out.size(),
                  "out of memory (the address space is limited to %llu MiB)", limit >> 20);
  return true;
}

}  // namespace quorvel
