#pragma once

#include <mutex>
#include <thread>

namespace quorvel {

// What the process needs before anything else runs, made first thing in main:
// - fds 0, 1 and 2 open (on /dev/null when they came closed), so that no later
//   file or connection takes a standard stream's number and error text lands in it;
// - no session bus started on the game's behalf: without one (or with an address
//   that tells libdbus to make one), SDL would fork dbus-launch, which outlives
//   the game and writes under $HOME and $XDG_RUNTIME_DIR;
// - SIGHUP, SIGTERM and SIGINT an orderly end with status 0, and SIGPIPE no end at
//   all (a broken display connection is reported by the display layer instead).
//
// The ending signals are blocked in every thread from the start and taken, once
// SDL is up, by one thread of ours in sigwait, so no handler runs inside arbitrary
// code: the thread may lock and call SDL, which a signal handler may not. They
// stay blocked to the end, so one that comes during shutdown ends nothing early.
class ProcessGuard {
 public:
  ProcessGuard();
  ~ProcessGuard();
  ProcessGuard(const ProcessGuard&) = delete;
  ProcessGuard& operator=(const ProcessGuard&) = delete;

  // While it lives, an ending signal (one that came before included) reaches SDL
  // as SDL_QUIT. Made after SDL's video starts and dropped before it quits, so
  // nothing is pushed into an event queue that is not there.
  class SdlForwarding {
   public:
    explicit SdlForwarding(ProcessGuard& guard);
    ~SdlForwarding();
    SdlForwarding(const SdlForwarding&) = delete;
    SdlForwarding& operator=(const SdlForwarding&) = delete;

   private:
    ProcessGuard& guard_;
  };

 private:
  void Watch();
  void SetForwarding(bool forwarding);

  std::mutex mutex_;  // guards the three flags below
  bool ended_ = false;
  bool forwarding_ = false;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace quorvel
