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
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "input/loop_rules.h"
#include "rules/form1.h"
#include "tests/fuzz/loop_script.h"
#include "tests/oracle/whole_frame.h"
#include "window/painter.h"
#include "window/text.h"

namespace quorvel::fuzz {
namespace {

constexpr Millis kLatest = Millis{1} << 62;
// Frames of a size the window could have; a script's size is taken into them.
constexpr int kWidest = 1400;
constexpr int kTallest = 900;
// Enough paints for any state the game has; beyond them a run only costs time.
constexpr int kMostPaints = 120;
// No colour the game draws: where the frame shows it, nothing was painted.
constexpr Uint8 kUnpainted[] = {0xFE, 0x01, 0xFD};

int Saturated(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

PointerButton ButtonOf(std::uint8_t byte) {
  constexpr PointerButton kButtons[] = {PointerButton::Left, PointerButton::Right,
                                        PointerButton::Middle};
  return kButtons[byte % 3];
}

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

class FrameRun {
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

  void Play(ScriptReader& script) {
    while (!script.AtEnd() && !loop_.Closed() && paints_ < kMostPaints)
      RunStep(script);
  }

 private:
  void RunStep(ScriptReader& script) {
    const Step step = script.NextStep();
    switch (step) {
      case Step::Wait:
        Advance(script.Read<std::uint16_t>());
        break;
      case Step::Stall:
        Advance(script.Read<std::uint64_t>());
        break;
      case Step::MoveTo: {
        const int x = script.Read<std::int32_t>();
        const int y = script.Read<std::int32_t>();
        Send({.kind = PointerEvent::Kind::Move, .x = x, .y = y}, script.Read<std::uint8_t>());
        break;
      }
      case Step::MoveBy: {
        const int x = Saturated(1LL * x_ + script.Read<std::int8_t>());
        const int y = Saturated(1LL * y_ + script.Read<std::int8_t>());
        Send({.kind = PointerEvent::Kind::Move, .x = x, .y = y}, script.Read<std::uint8_t>());
        break;
      }
      case Step::Press:
      case Step::Release:
      case Step::DoubleClick:
        Button(step, script);
        break;
      case Step::Leave:
        Send({.kind = PointerEvent::Kind::LeftWindow}, script.Read<std::uint8_t>());
        break;
      case Step::Turn:
        loop_.Turn(now_);
        Paint();
        break;
      case Step::Resize: {
        // Taken into sizes a frame can have; the stored 688 x 446 stays itself.
        const auto width = static_cast<std::uint32_t>(script.Read<std::int32_t>());
        const auto height = static_cast<std::uint32_t>(script.Read<std::int32_t>());
        loop_.Resize(static_cast<int>(width % (kWidest + 1)),
                     static_cast<int>(height % (kTallest + 1)));
        NewFrame();
        break;
      }
      case Step::Expose:
        Unpaint(*frame_);
        loop_.Expose();
        break;
      case Step::Close:
        loop_.Close();
        break;
      case Step::Rescale:
        factor_ = 3 - factor_;
        loop_.Rescale();
        NewFrame();
        break;
    }
  }

  void Advance(std::uint64_t ms) {
    const auto room = static_cast<std::uint64_t>(kLatest - now_);
    now_ = ms >= room ? kLatest : now_ + static_cast<Millis>(ms);
  }

  void Button(Step step, ScriptReader& script) {
    const PointerButton button = ButtonOf(script.Read<std::uint8_t>());
    const int x = script.Read<std::int32_t>();
    const int y = script.Read<std::int32_t>();
    const auto lag = script.Read<std::uint8_t>();
    const PointerEvent press{.kind = PointerEvent::Kind::Press, .x = x, .y = y, .button = button};
    const PointerEvent release{
        .kind = PointerEvent::Kind::Release, .x = x, .y = y, .button = button};
    if (step != Step::Release)
      Send(press, lag);
    if (step != Step::Press)
      Send(release, lag);
    if (step == Step::DoubleClick) {
      Send(press, lag);
      Send(release, lag);
    }
  }

  void Send(const PointerEvent& event, std::uint8_t lag) {
    stamp_ = std::clamp(now_ - lag, stamp_, now_);
    if (event.kind != PointerEvent::Kind::LeftWindow) {
      x_ = event.x;
      y_ = event.y;
    }
    loop_.Input(event, stamp_);
  }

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
                   paints_, static_cast<long long>(now_), factor_, painted.w, painted.h, count,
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
  Millis now_ = 0;
  Millis stamp_ = 0;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace
}  // namespace quorvel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel::fuzz::ScriptReader script(std::span<const std::uint8_t>(data, size));
  quorvel::fuzz::FrameRun().Play(script);
  return 0;
}
