#pragma once

#include <cstdint>

namespace quorvel::fuzz {

// A run of the event fuzzer as bytes: SDL's events as a window system's back end
// queues them, handled in passes. The first byte chooses the world: bit 0 a window
// at factor 2 (else 1), bit 1 a driver that reports the pointer leaving as one
// more movement (X11, Windows; else Wayland and the page). Then steps in the loop
// script's way (loop_script.h, read with its ScriptReader): one opcode byte
// (modulo the number of steps) and its operands, little-endian, cut-off operands
// reading as zero.
//
// opcode | operands                       | step
// -------+--------------------------------+---------------------------------------
//   0    | u16 ms                         | time passes
//   1    | u32 ms                         | a long stall (SDL's 32-bit stamps wrap)
//   2    | i32 x, i32 y                   | SDL queues a movement
//   3    | u8 button, i32 x, i32 y        | SDL queues a button going down (any
//        |                                | button number, the side buttons too)
//   4    | u8 button, i32 x, i32 y        | SDL queues a button going up
//   5    | u8 event, i32 data1, i32 data2 | SDL queues a window event: any id
//   6    | u32 type, u8 n, n bytes        | SDL queues an event of any type whose
//        |                                | fields after the stamp are those bytes
//   7    | u8 kind, u8 finger, i32 x,     | the page's glue takes a touch (kind
//        | i32 y                          | modulo 4: down, move, up, cancel) and
//        |                                | queues what the touch pointer makes of it
//   8    | -                              | the pass: every queued event handled
//        |                                | in order, then the turn and the paint
//
// Every event is stamped with SDL's tick count as it is queued.
enum class EventStep : std::uint8_t {
  Wait,
  Stall,
  Motion,
  ButtonDown,
  ButtonUp,
  Window,
  Raw,
  Touch,
  Pass,
};
inline constexpr int kEventSteps = 9;

// The first byte's bits.
inline constexpr std::uint8_t kAtFactor2 = 1;
inline constexpr std::uint8_t kLeavingReports = 2;

}  // namespace quorvel::fuzz
