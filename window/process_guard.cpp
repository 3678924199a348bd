#include "window/process_guard.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "window/session_bus.h"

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

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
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
  // Before any thread starts, so that every thread inherits the mask. A signal
  // that comes now stays pending until the watcher takes it.
  const sigset_t ending = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
}

ProcessGuard::~ProcessGuard() {
  if (!watcher_.joinable())
    return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Ends the watcher's wait; it sees that it is stopping and returns.
  pthread_kill(watcher_.native_handle(), SIGHUP);
  watcher_.join();
}

void ProcessGuard::Watch() {
  const sigset_t ending = EndingSignals();
  for (;;) {
    int received = 0;
    if (sigwait(&ending, &received) != 0)
      continue;
    const std::lock_guard lock(mutex_);
    if (stopping_)
      return;
    ended_ = true;
    if (forwarding_)
      PushQuit();
  }
}

void ProcessGuard::SetForwarding(bool forwarding) {
  // Started only once SDL is up: while the process has one thread, the C library
  // takes no locks, and SDL's start-up reads whole files a character at a time.
  if (forwarding && !watcher_.joinable())
    watcher_ = std::thread([this] { Watch(); });
  const std::lock_guard lock(mutex_);
  forwarding_ = forwarding;
  if (forwarding_ && ended_)
    PushQuit();
}

ProcessGuard::SdlForwarding::SdlForwarding(ProcessGuard& guard) : guard_(guard) {
  guard_.SetForwarding(true);
}

ProcessGuard::SdlForwarding::~SdlForwarding() {
  guard_.SetForwarding(false);
}

}  // namespace quorvel
