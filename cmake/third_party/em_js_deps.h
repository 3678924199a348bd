/* SDL 2.32 declares the JavaScript library functions its EM_JS code needs with
   EM_JS_DEPS, which Emscripten 3.1.6 does not have; there those functions are
   linked in anyway. Force-included into SDL's C sources for the browser build. */
#include <emscripten.h>
#ifndef EM_JS_DEPS
#define EM_JS_DEPS(tag, deps)
#endif
