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
      SDL_SetWindowResizable(&window, SDL_TRUE);
      SDL_ShowWindow(&window);
      SDL_MaximizeWindow(&window);
      break;
    case ShowState::Minimized:
      // Minimising a hidden window shows it minimised, and activates whatever
      // window comes next rather than this one.
      SDL_MinimizeWindow(&window);
      break;
  }
}

}  // namespace quorvel
