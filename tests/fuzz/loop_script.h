#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace quorvel::fuzz {

// A run of the message loop as bytes, so that every byte string is a run. Each step
// is one opcode byte (taken modulo the number of steps) and its operands, integers
// in little-endian order; operands cut off by the end of the input read as zero.
//
// opcode | operands                            | step
// -------+-------------------------------------+-------------------------------------
//   0    | u16 ms                              | time passes: now += ms
//   1    | u64 ms                              | a long stall: now += ms, up to kLatest
//   2    | i32 x, i32 y, u8 lag                | the pointer moves to x, y
//   3    | i8 dx, i8 dy, u8 lag                | the pointer moves by dx, dy
//   4    | u8 button, i32 x, i32 y, u8 lag     | a button goes down at x, y
//   5    | u8 button, i32 x, i32 y, u8 lag     | a button goes up at x, y
//   6    | u8 button, i32 x, i32 y, u8 lag     | a double click: down, up, down, up
//   7    | u8 lag                              | the pointer leaves the window
//   8    | -                                   | the loop's turn at now
//   9    | i32 width, i32 height               | the window's size changes
//  10    | -                                   | the window's pixels are lost
//  11    | -                                   | the window system closes the window
//  12    | -                                   | the window now draws at the other
//        |                                     | scale (factor 1 <-> 2)
//
// button is taken modulo 3: left, right, middle. An input event is stamped `lag`
// milliseconds before now, but never before the event queued ahead of it.
enum class Step : std::uint8_t {
  Wait,
  Stall,
  MoveTo,
  MoveBy,
  Press,
  Release,
  DoubleClick,
  Leave,
  Turn,
  Resize,
  Expose,
  Close,
  Rescale,
};
inline constexpr int kSteps = 13;

class ScriptReader {
 public:
  explicit ScriptReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return next_ >= bytes_.size(); }
  Step NextStep() { return static_cast<Step>(Read<std::uint8_t>() % kSteps); }

  template <typename T>
  T Read() {
    std::make_unsigned_t<T> value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i, ++next_) {
      const std::uint8_t byte = next_ < bytes_.size() ? bytes_[next_] : 0;
      value =
          static_cast<std::make_unsigned_t<T>>(value | std::make_unsigned_t<T>{byte} << (8 * i));
    }
    T result;
    std::memcpy(&result, &value, sizeof(T));
    return result;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t next_ = 0;
};

// Writes runs in the same encoding, for the seeds of the corpus.
class ScriptWriter {
 public:
  ScriptWriter& Op(Step step) { return Put(static_cast<std::uint8_t>(step)); }

  template <typename T>
  ScriptWriter& Put(T value) {
    std::make_unsigned_t<T> bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bytes_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return *this;
  }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  // A seed file: the run's bytes and nothing else.
  void WriteTo(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes_.data()),
              static_cast<std::streamsize>(bytes_.size()));
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace quorvel::fuzz
