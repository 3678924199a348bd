/*
 * Pairs fontconfig objects with their own destroy functions, so a unique_ptr releases them on
 * every way out, early returns and exceptions included; a null handle calls nothing.
 */
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>

namespace quorvel {

// Move-only owners of what fontconfig hands out.

struct FcConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FcPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FcLangSetDeleter {
  void operator()(FcLangSet* langs) const { FcLangSetDestroy(langs); }
};

using FcPatternHandle = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FcLangSetHandle = std::unique_ptr<FcLangSet, FcLangSetDeleter>;

}  // namespace quorvel
