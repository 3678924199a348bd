// Runs the game through the loop's rules as the window layer drives them (the
// loop fuzzer's scripts), paints each frame the loop asks for onto a frame kept
// from one paint to the next, as a window keeps what it shows, and holds every
// painted frame to the form drawn whole from its model, pixel for pixel. The
// window starts at factor 1; a rescale step switches between 1 and 2.

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "input/loop_rules.h"
#include "rules/form1.h"
#include "tests/fuzz/loop_script.h"
#include "tests/fuzz/script_player.h"
#include "tests/oracle/whole_frame.h"
#include "window/painter.h"
#include "window/text.h"

namespace quorvel::fuzz {
namespace {

// Frames of a size the window could have; a script's size is taken into them.
constexpr int kWidest = 1400;
constexpr int kTallest = 900;
// Enough paints for any state the game has; beyond them a run only costs time.
constexpr int kMostPaints = 120;
// No colour the game draws: where the frame shows it, nothing was painted.
constexpr Uint8 kUnpainted[] = {0xFE, 0x01, 0xFD};

// The platform's fonts, asked once per family for the whole run: fontconfig is
// slow, and its answers do not change.
FontSystem RememberedFonts() {
  static const FontSystem system = SystemFonts();
  static std::map<std::string, std::optional<FontMatch>, std::less<>> answers;
  static std::map<std::string, std::optional<FaceData>, std::less<>> files;
  return {[](std::string_view family) {
            auto found = answers.find(family);
            if (found == answers.end())
              found = answers.emplace(std::string(family), system.Query(family)).first;
            return found->second;
          },
          [](const ResolvedFont& face) {
            auto found = files.find(face.File);
            if (found == files.end())
              found = files.emplace(face.File, system.Load(face)).first;
            return found->second;
          }};
}

oracle::WholeFrame& Whole() {
  static oracle::WholeFrame whole(RememberedFonts());
  return whole;
}

class FrameRun : public ScriptPlayer {
 public:
  FrameRun()
      : text_(RememberedFonts()),
        form_([this](std::string_view caption, const TFont& font) {
          return text_.Measure(caption, font, factor_);
        }),
        loop_(form_) {
    NewFrame();
    Paint();
  }

 private:
  void Input(const PointerEvent& event, Millis stamp) override { loop_.Input(event, stamp); }

  void Turn() override {
    loop_.Turn(Now());
    Paint();
  }

  // Taken into sizes a frame can have; the stored 688 x 446 stays itself.
  void Resize(std::int32_t width, std::int32_t height) override {
    loop_.Resize(static_cast<int>(static_cast<std::uint32_t>(width) % (kWidest + 1)),
                 static_cast<int>(static_cast<std::uint32_t>(height) % (kTallest + 1)));
    NewFrame();
  }

  void Expose() override {
    Unpaint(*frame_);
    loop_.Expose();
  }

  void Close() override { loop_.Close(); }

  void Rescale() override {
    factor_ = 3 - factor_;
    loop_.Rescale();
    NewFrame();
  }

  bool Done() const override { return loop_.Closed() || paints_ >= kMostPaints; }

  static void Unpaint(SDL_Surface& frame) {
    SDL_FillRect(&frame, nullptr,
                 SDL_MapRGB(frame.format, kUnpainted[0], kUnpainted[1], kUnpainted[2]));
  }

  // The window's pixels for the client area at the factor, as a resize or a new
  // scale gives them: nothing painted yet. An empty client area has none.
  void NewFrame() {
    const int width = std::max(0, form_.Width()) * factor_;
    const int height = std::max(0, form_.Height()) * factor_;
    frame_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
    if (!frame_) {
      std::fprintf(stderr, "cannot make a %d x %d frame: %s\n", width, height, SDL_GetError());
      std::abort();
    }
    Unpaint(*frame_);
  }

  void Paint() {
    const std::optional<Frame> due = loop_.ToPaint();
    if (!due)
      return;
    ++paints_;
    text_.StartFrame();
    quorvel::Paint(due->form, frame_.get(), text_, due->damage, factor_);
    loop_.Painted();
    Whole().DrawOnto(form_, factor_, *whole_.Reset(frame_->w, frame_->h));
    Compare();
  }

  // Every pixel the same, or the first that differs is told and the run aborts,
  // so that the fuzzer keeps the input.
  void Compare() const {
    const SDL_Surface& painted = *frame_;
    const SDL_Surface& whole = *whole_.surface;
    if (painted.w == 0 || painted.h == 0)
      return;
    for (int y = 0; y < painted.h; ++y) {
      const auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(painted.pixels) +
                                                      y * painted.pitch);
      const auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(whole.pixels) +
                                                      y * whole.pitch);
      if (std::memcmp(a, b, static_cast<std::size_t>(painted.w) * 4) == 0)
        continue;
      int count = 0;
      int first = -1;
      for (int row = y; row < painted.h; ++row) {
        for (int x = 0; x < painted.w; ++x) {
          const auto at = [row, x](const SDL_Surface& s) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) +
                                                   row * s.pitch)[x];
          };
          if (at(painted) != at(whole)) {
            if (first < 0)
              first = x;
            ++count;
          }
        }
      }
      std::fprintf(stderr,
                   "frame %d at %lld ms, factor %d, %d x %d: %d pixels differ from the form "
                   "drawn whole, the first at %d, %d (clock \"%s\", field at %d)\n",
                   paints_, static_cast<long long>(Now()), factor_, painted.w, painted.h, count,
                   first, y, form_.Label1.Caption().c_str(), form_.TrackBar1.Position());
      std::abort();
    }
  }

  // The whole-drawn frame, made again only when the size changes.
  struct Scratch {
    SurfaceHandle surface;
    SDL_Surface* Reset(int width, int height) {
      if (!surface || surface->w != width || surface->h != height)
        surface.reset(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
      if (!surface)
        std::abort();
      return surface.get();
    }
  };

  int factor_ = 1;
  TextRenderer text_;
  TForm1 form_;
  LoopRules loop_;
  SurfaceHandle frame_;
  Scratch whole_;
  int paints_ = 0;
};

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::ScriptReader script(std::span<const std::uint8_t>(data, size));
  quorvel::fuzz::FrameRun().Play(script);
  return 0;
}
