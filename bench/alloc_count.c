/* Counts heap allocations of the program it is preloaded into, so that the
 * benchmark can tell how many a pointer movement costs. The count lives in the
 * file named by ALLOC_COUNT_FILE, mapped shared, so it can be read at any time
 * without stopping the program. glibc's own entry points do the allocating. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t n, size_t size);
extern void* __libc_realloc(void* old, size_t size);
extern void* __libc_memalign(size_t alignment, size_t size);

/* Until the file is mapped, the count is kept here. */
static uint64_t early;
static uint64_t* count = &early;

static void Counted(void) {
  __atomic_fetch_add(count, 1, __ATOMIC_RELAXED);
}

__attribute__((constructor)) static void MapCount(void) {
  const char* path = getenv("ALLOC_COUNT_FILE");
  if (path == NULL)
    return;
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return;
  if (ftruncate(fd, sizeof(uint64_t)) == 0) {
    void* mapped = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped != MAP_FAILED) {
      uint64_t* shared = mapped;
      __atomic_store_n(shared, __atomic_load_n(&early, __ATOMIC_RELAXED), __ATOMIC_RELAXED);
      count = shared;
    }
  }
  close(fd);
}

void* malloc(size_t size) {
  Counted();
  return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
  Counted();
  return __libc_calloc(n, size);
}

void* realloc(void* old, size_t size) {
  Counted();
  return __libc_realloc(old, size);
}

void* memalign(size_t alignment, size_t size) {
  Counted();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Counted();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  Counted();
  void* p = __libc_memalign(alignment, size);
  if (p == NULL)
    return ENOMEM;
  *out = p;
  return 0;
}
