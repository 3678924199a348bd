#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <optional>

namespace quorvel {

// SDL 2 reads the window's _NET_WM_STATE as 32-bit atoms whatever format the
// property has, so an 8- or 16-bit one written by another client makes it read
// up to eight times past what Xlib returned (a crash, once that runs off the
// heap); _NET_FRAME_EXTENTS it reads the same way. Any client may write any
// property of the window. So Xlib's conversion of PropertyNotify is hooked: news
// of these two properties of `window` never reaches SDL, and news of the state
// pushes one SDL event of type `newsType` (one until it is taken), after which
// ReadMaximised tells the state. The frame's extents are SDL's alone, for a
// window with a frame; the game's has none.
void HideWindowStateFromSdl(Display* display, Window window, Uint32 newsType);

// Taken the news pushed for `event`: whether the window is maximised now, read
// from _NET_WM_STATE with its type and format checked (one that is not 32-bit
// atoms holds no state). Empty for any other event.
std::optional<bool> TakeMaximisedNews(const SDL_Event& event);

}  // namespace quorvel
