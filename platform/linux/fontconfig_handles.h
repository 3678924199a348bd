#pragma once

#include <fontconfig/fontconfig.h>

#include "window/handle.h"

namespace quorvel {

using FcPatternHandle = Handle<FcPattern, FcPatternDestroy>;
using FcLangSetHandle = Handle<FcLangSet, FcLangSetDestroy>;

}  // namespace quorvel
