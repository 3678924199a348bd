#include "window/ports/process_guard.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/linux/session_bus.h"

namespace quorvel {
namespace {

void OpenStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // The lowest free number: the closed one itself.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != fd && opened >= 0)
      close(opened);
  }
}

void KeepOffTheSessionBus() {
  // A session bus that exists is used as before; any other value, unset included,
  // becomes one that libdbus cannot start anything for.
  const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || !OnlyConnects(address))
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

// Shared with the signal handlers, which take no context. Each is written before
// the handlers can read it, or is atomic.
int wakeWatcher = -1;                 // the write end of the watcher's pipe
int watcherWakes = -1;                // its read end
std::atomic<bool> forwarding{false};  // the loop turns and the watcher runs
timer_t grace{};                      // ends the game if the orderly end is late
bool graceMade = false;
std::atomic<bool> graceRunning{false};  // from the first ending signal on, never again
static_assert(std::atomic<bool>::is_always_lock_free,
              "the handlers may touch only lock-free atomics");

// How long the loop and the teardown after it have to end the game in order.
constexpr long kGraceNanoseconds = 50L * 1000 * 1000;

// Only async-signal-safe calls: _exit, timer_settime, write; errno as it was.
void OnEndingSignal(int /*signal*/) {
  if (!forwarding.load())
    _exit(0);
  const int interrupted = errno;
  if (graceMade && !graceRunning.exchange(true)) {
    itimerspec once{};
    once.it_value.tv_nsec = kGraceNanoseconds;
    timer_settime(grace, 0, &once, nullptr);
  }
  const char wake = 1;
  if (write(wakeWatcher, &wake, 1) < 0) {
    // A full pipe holds a wake already.
  }
  errno = interrupted;
}

void OnGraceOver(int /*signal*/) {
  _exit(0);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void PushQuit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace

ProcessGuard::ProcessGuard() {
  OpenStandardStreams();
  KeepOffTheSessionBus();
  signal(SIGPIPE, SIG_IGN);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    watcherWakes = ends[0];
    wakeWatcher = ends[1];
  }
  sigevent expiry{};
  expiry.sigev_notify = SIGEV_SIGNAL;
  expiry.sigev_signo = SIGALRM;
  graceMade = timer_create(CLOCK_MONOTONIC, &expiry, &grace) == 0;
  Handle(SIGALRM, OnGraceOver);
  for (const int ending : {SIGHUP, SIGINT, SIGTERM})
    Handle(ending, OnEndingSignal);
}

ProcessGuard::~ProcessGuard() {
  forwarding = false;
  if (watcher_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    const char wake = 0;
    if (write(wakeWatcher, &wake, 1) < 0) {
      // A full pipe wakes it as well.
    }
    watcher_.join();
  }
}

void ProcessGuard::Watch() {
  for (;;) {
    pollfd wakes{watcherWakes, POLLIN, 0};
    if (poll(&wakes, 1, -1) < 0)
      continue;
    char drained[16];
    while (read(watcherWakes, drained, sizeof drained) > 0) {
    }
    const std::lock_guard lock(mutex_);
    if (stopping_)
      return;
    if (forwarding.load())
      PushQuit();
  }
}

void ProcessGuard::SetForwarding(bool forward) {
  // Started only once SDL is up: while the process has one thread, the C library
  // takes no locks, and SDL's start-up reads whole files a character at a time.
  // Until then an ending signal needs no thread: the handler ends the game.
  if (forward && !watcher_.joinable() && watcherWakes >= 0)
    watcher_ = std::thread([this] { Watch(); });
  forwarding = forward && watcher_.joinable();
}

ProcessGuard::SdlForwarding::SdlForwarding(ProcessGuard& guard) : guard_(guard) {
  guard_.SetForwarding(true);
}

ProcessGuard::SdlForwarding::~SdlForwarding() {
  guard_.SetForwarding(false);
}

}  // namespace quorvel
