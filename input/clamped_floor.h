#pragma once

namespace quorvel {

// `value` rounded down to a whole number, held to int's range: an infinity or a
// number too large for int is int's largest or smallest. Where `value` is no
// number (NaN), `ifNotANumber`: for a place, the last one known, so that a
// number nobody could point at moves the pointer nowhere.
int ClampedFloor(double value, int ifNotANumber);

}  // namespace quorvel
