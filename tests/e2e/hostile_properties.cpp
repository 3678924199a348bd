#include "tests/e2e/hostile_properties.h"

#include <X11/Xatom.h>

#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tests/e2e/x_session.h"

namespace quorvel::e2e {
namespace {

// Each property with the type its writers give it.
constexpr std::array<std::pair<const char*, const char*>, 16> kProperties{{
    {"_NET_WM_STATE", "ATOM"},
    {"WM_STATE", "WM_STATE"},
    {"_NET_FRAME_EXTENTS", "CARDINAL"},
    {"WM_HINTS", "WM_HINTS"},
    {"WM_NORMAL_HINTS", "WM_SIZE_HINTS"},
    {"_MOTIF_WM_HINTS", "_MOTIF_WM_HINTS"},
    {"XdndAware", "ATOM"},
    {"_NET_WM_ALLOWED_ACTIONS", "ATOM"},
    {"_NET_WM_DESKTOP", "CARDINAL"},
    {"_NET_WM_USER_TIME", "CARDINAL"},
    {"_NET_WM_WINDOW_TYPE", "ATOM"},
    {"_NET_WM_NAME", "UTF8_STRING"},
    {"WM_NAME", "STRING"},
    {"WM_PROTOCOLS", "ATOM"},
    {"XKLAVIER_STATE", "INTEGER"},
    {"_NET_WM_ICON", "CARDINAL"},
}};

// Atoms a reader of _NET_WM_STATE looks for, so that well-formed values mean something.
constexpr std::array<const char*, 6> kStates{
    "_NET_WM_STATE_HIDDEN",         "_NET_WM_STATE_FOCUSED",    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE",
};

// Errors on the storm's own connection are counted; any other connection's go to
// the handler that was there before.
Display* stormDisplay = nullptr;
long stormErrors = 0;
XErrorHandler previousHandler = nullptr;

int CountError(Display* display, XErrorEvent* error) {
  if (display == stormDisplay) {
    ++stormErrors;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

Atom Intern(Display* x, const char* name) {
  return XInternAtom(x, name, False);
}

}  // namespace

PropertyStorm StormProperties(const std::string& display, Window window, unsigned seed,
                              int changes) {
  const DisplayHandle connection(XOpenDisplay(display.c_str()));
  if (!connection)
    throw std::runtime_error("cannot connect to " + display + " to change properties");
  Display* x = connection.get();
  stormDisplay = x;
  stormErrors = 0;
  previousHandler = XSetErrorHandler(&CountError);
  struct Restore {
    ~Restore() {
      XSetErrorHandler(previousHandler);
      stormDisplay = nullptr;
    }
  } restore;

  std::vector<Atom> names;
  std::vector<Atom> types;
  for (const auto& [name, type] : kProperties) {
    names.push_back(Intern(x, name));
    types.push_back(Intern(x, type));
  }
  std::vector<long> states;
  for (const char* state : kStates)
    states.push_back(static_cast<long>(Intern(x, state)));

  std::mt19937 random(seed);
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0,
                                                        static_cast<std::uint32_t>(n - 1))(random);
  };
  // Mostly short, as real values are; now and then as long as a big request allows.
  constexpr std::array<std::uint32_t, 5> kLengthBounds{5, 64, 1025, 8193, 200001};
  constexpr std::array<int, 3> kFormats{8, 16, 32};

  PropertyStorm storm;
  std::vector<long> data;  // longs, so that format 32 is laid out as Xlib wants it
  for (; storm.changes < changes; ++storm.changes) {
    const std::size_t which = below(kProperties.size());
    const Atom type = below(4) != 0 ? types[which] : types[below(kProperties.size())];
    const int format = kFormats[below(kFormats.size())];
    const std::uint32_t bound =
        below(10) == 0 ? kLengthBounds.back() : kLengthBounds[below(kLengthBounds.size() - 1)];
    const std::uint32_t length = below(bound);
    // Xlib takes format 16 as shorts and format 32 as longs, whatever their size here.
    const std::size_t size = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    data.resize(length * size / sizeof(long) + 1);
    const bool wellFormed = format == 32 && below(2) == 0;
    for (long& item : data) {
      if (wellFormed) {
        item = states[below(states.size())];
      } else {
        const std::uint64_t high = random();
        item = static_cast<long>(high << 32 | random());
      }
    }
    XChangeProperty(x, window, names[which], type, format, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(length));
    storm.bytes += static_cast<long long>(length) * (format / 8);
    if (storm.changes % 20 == 19)
      XFlush(x);
  }
  XSync(x, False);
  storm.errors = stormErrors;
  return storm;
}

}  // namespace quorvel::e2e
