#pragma once

#include <chrono>

namespace quorvel::e2e {

// How long the real-window tests wait for a state before they call it missing,
// in one place. A state that shows sooner ends the wait, so only a failing test
// waits this long. Sized for a 2-core machine busy with other work, where a
// server, a compositor or Wine can take many seconds to start and a frame or an
// answer to an input a second or more to show.

// Any state that follows an input or a timer: a frame, a hover, a loss.
inline constexpr std::chrono::milliseconds kDeadline{20000};
// A server, a window manager or compositor, and the game up to its first frame;
// Wine's start included.
inline constexpr std::chrono::milliseconds kStartDeadline{60000};
// A program ending after it was told to (a close, a signal, an error box closed).
inline constexpr std::chrono::milliseconds kExitDeadline{20000};

}  // namespace quorvel::e2e
