#pragma once

#include <memory>

namespace quorvel {

// A move-only owner of what a C library hands out, freed by that library's own
// function, so nothing is ever freed by hand and every early exit releases what
// was taken so far.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* owned) const {
    Free(owned);
  }
};

template <typename T, auto Free>
using Handle = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace quorvel
