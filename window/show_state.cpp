#include "window/show_state.h"

namespace quorvel {

void ShowWindowAs(SDL_Window& window, ShowState state) {
  switch (state) {
    case ShowState::Normal:
      SDL_ShowWindow(&window);
      break;
    case ShowState::Maximized:
      // SDL maximises only resizable windows. Without a frame the player still
      // cannot drag its size; the flag only lets the system give it the work area.
      // Maximised before it is shown, so that it never shows at its stored size.
      SDL_SetWindowResizable(&window, SDL_TRUE);
      SDL_MaximizeWindow(&window);
      SDL_ShowWindow(&window);
      break;
    case ShowState::Minimized:
      // Minimising a hidden window shows it minimised, and activates whatever
      // window comes next rather than this one.
      SDL_MinimizeWindow(&window);
      break;
  }
}

}  // namespace quorvel
