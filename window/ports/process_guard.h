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
// - SIGHUP, SIGTERM and SIGINT an end with status 0 within 100 ms wherever the
//   game waits, and SIGPIPE no end at all (a broken display connection is
//   reported by the display layer instead).
//
// While the loop turns, an ending signal is an orderly end: the handler only wakes
// a thread of ours, which may lock and call SDL (a handler may not) and hands SDL
// an SDL_QUIT. Anywhere else (a start that waits for a display or a file, a
// teardown, the error box) and whenever the loop does not come round in time (a
// stalled display server), the handler's _exit(0) ends the game at once.
class ProcessGuard {
 public:
  ProcessGuard();
  ~ProcessGuard();
  ProcessGuard(const ProcessGuard&) = delete;
  ProcessGuard& operator=(const ProcessGuard&) = delete;

  // While it lives, an ending signal reaches SDL as SDL_QUIT. Made after SDL's
  // video starts and dropped before it quits, so nothing is pushed into an event
  // queue that is not there.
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

  std::mutex mutex_;  // guards stopping_
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace quorvel
