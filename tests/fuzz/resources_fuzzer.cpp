// Reads the Xft.dpi resource from any X resource string, as the root window's
// RESOURCE_MANAGER property may hold it (any client on the display sets it), and
// checks what the scale makes of it: a positive, finite dpi or none, a factor
// from 1 to 8, no file opened (a string may include files: see XftDpi), and a
// value written as xrdb writes it read back exactly.

#include <dlfcn.h>
#include <fcntl.h>

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "desktop/scale_factor.h"
#include "platform/linux/x11_screen.h"

namespace {

// While the resources are read, each file Xlib opens (its resource manager
// opens what a resource string includes with open()).
bool watching = false;
std::string opened;

template <typename Open>
int OpenAs(const char* name, const char* path, int flags, mode_t mode) {
  if (watching && opened.empty())
    opened = path;
  static const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
  return real(path, flags, mode);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "resources: %s\n", what.c_str());
  std::abort();
}

std::string Describe(const std::optional<double>& dpi) {
  return dpi ? std::to_string(*dpi) : "none";
}

std::optional<double> Read(const std::string& resources) {
  watching = true;
  const std::optional<double> dpi = quorvel::XftDpi(resources);
  watching = false;
  if (!opened.empty())
    Fail("the resources took in the file " + opened);
  return dpi;
}

}  // namespace

// Xlib looks names up in its table with memcmp over the length asked for, which
// stops where a shorter name stored there ends: only the bytes it compares are
// checked.
extern "C" const char* __asan_default_options() {
  return "strict_memcmp=0";
}

extern "C" int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const auto mode = static_cast<mode_t>(va_arg(rest, int));
  va_end(rest);
  return OpenAs<int (*)(const char*, int, mode_t)>("open", path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const auto mode = static_cast<mode_t>(va_arg(rest, int));
  va_end(rest);
  return OpenAs<int (*)(const char*, int, mode_t)>("open64", path, flags, mode);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string resources(reinterpret_cast<const char*>(data), size);
  const std::optional<double> dpi = Read(resources);
  if (dpi && !(*dpi > 0 && std::isfinite(*dpi)))
    Fail("a dpi of " + std::to_string(*dpi));
  const int factor = quorvel::X11ScaleFactor(std::nullopt, dpi);
  if (factor < 1 || factor > 8)
    Fail("a factor of " + std::to_string(factor) + " from " + Describe(dpi));
  // The first eight bytes as a dpi, written out as xrdb would, are read back.
  if (size >= sizeof(double)) {
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    if (value > 0 && std::isfinite(value)) {
      char written[64];
      std::snprintf(written, sizeof written, "Xft.dpi:\t%.17g\n", value);
      const std::optional<double> read = Read(written);
      if (read != value)
        Fail(std::string("\"") + written + "\" read as " + Describe(read));
    }
  }
  return 0;
}
