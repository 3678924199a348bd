#include <optional>

#include "window/ports/platform.h"

namespace quorvel {

// On the desktop the program owns its loop: it sleeps in SDL until an event
// comes or the wait is over.
void RunLoop(const LoopStep& step, int wait) {
  for (;;) {
    SDL_Event event;
    const bool woke = SDL_WaitEventTimeout(&event, wait) != 0;
    const std::optional<int> next = step(woke ? &event : nullptr);
    if (!next)
      return;
    wait = *next;
  }
}

}  // namespace quorvel
