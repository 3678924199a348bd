#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "window/handle.h"

namespace quorvel {

using WindowHandle = Handle<SDL_Window, SDL_DestroyWindow>;
using SurfaceHandle = Handle<SDL_Surface, SDL_FreeSurface>;
using FontHandle = Handle<TTF_Font, TTF_CloseFont>;

// One initialisation of a library, undone when its owner goes. Move-only: the
// moved-from owner no longer undoes anything.
template <typename Library>
class LibraryInit {
 public:
  LibraryInit() { Library::Init(); }
  ~LibraryInit() {
    if (owns_)
      Library::Quit();
  }
  LibraryInit(LibraryInit&& other) noexcept : owns_(std::exchange(other.owns_, false)) {}
  LibraryInit& operator=(LibraryInit&& other) noexcept {
    if (this != &other) {
      if (owns_)
        Library::Quit();
      owns_ = std::exchange(other.owns_, false);
    }
    return *this;
  }
  LibraryInit(const LibraryInit&) = delete;
  LibraryInit& operator=(const LibraryInit&) = delete;

  // Leaves the library as it is, for the end of the process to take down.
  void Abandon() { owns_ = false; }

 private:
  bool owns_ = true;
};

// Only the video subsystem: joysticks and sensors would make SDL poll instead of
// blocking on the display connection.
struct SdlVideo {
  static void Init() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
  }
  static void Quit() { SDL_Quit(); }
};

// SDL_ttf counts its initialisations, so several owners can coexist.
struct Ttf {
  static void Init() {
    if (TTF_Init() != 0)
      throw std::runtime_error(std::string("cannot start the font engine: ") + TTF_GetError());
  }
  static void Quit() { TTF_Quit(); }
};

using SdlVideoInit = LibraryInit<SdlVideo>;
using TtfInit = LibraryInit<Ttf>;

}  // namespace quorvel
