#pragma once

#include <X11/Xlib.h>

#include <string>

// Another client on the same display rewriting the properties of the game's
// window, as fast as the server takes it.
namespace quorvel::e2e {

struct PropertyStorm {
  long changes = 0;
  long long bytes = 0;  // of property data sent
  long errors = 0;      // X errors the storm's own requests met
};

// `changes` XChangeProperty requests on `window` over a connection of its own to
// `display`, flushed every 20: the properties a window manager, a pager or a drag
// source sets on a client's window, and a few the window itself sets, each with
// its usual type most of the time and a random one otherwise, in formats 8, 16
// and 32, 0 to 200 000 items long, holding random data. The same `seed` sends the
// same requests. It returns once the server has handled them all.
PropertyStorm StormProperties(const std::string& display, Window window, unsigned seed,
                              int changes);

}  // namespace quorvel::e2e
