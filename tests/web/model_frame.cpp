// Writes frames the page must show: the form after a short script of what
// happened to it, drawn whole from its model offscreen (oracle::WholeFrame), at a
// whole factor, as binary PPMs. The browser test compares the page's frames with
// them pixel for pixel.
//
//   web_model_frame FACTOR OUT [STEP...]      one frame, after the steps
//   web_model_frame FACTOR OUT --scripts      one frame for each line of standard
//                                             input (its steps), one after another
//
// OUT is a file, or - for standard output. The form is fresh for every script
// and reaches each state through the loop's own door (LoopRules), as the game
// does:
//   MILLIS         the loop runs to MILLIS from the game's start: it wakes at each
//                  due time up to then, so every timer event is delivered
//   move:X,Y       the pointer moves to X, Y (form pixels), then one turn
//   press:X,Y      the left button goes down there, then one turn
//   release:X,Y    the left button comes up there, then one turn
//   click:X,Y      move, press and release there, as a player clicks
//   TIMER:N        that timer's event N times (Timer1:3), the time standing still:
//                  play as a busy machine runs it, where a wait that overran
//                  several periods delivers each due timer once
// Input is stamped at the time the loop has reached. No steps give the stored
// layout at 0 ms.

#include <SDL.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "input/loop_rules.h"
#include "rules/form1.h"
#include "tests/oracle/whole_frame.h"
#include "window/sdl_handles.h"
#include "window/text.h"

namespace {

using quorvel::LoopRules;
using quorvel::Millis;
using quorvel::PointerButton;
using quorvel::PointerEvent;

std::optional<long long> Number(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// The form and its loop, driven as the game's loop drives them: after each turn
// whatever is due is painted (a paint may owe one more check).
class Model {
 public:
  Model(quorvel::TextRenderer& text, int factor)
      : form_([&text, factor](std::string_view caption, const quorvel::TFont& font) {
          // Measured at the factor it is drawn at, as the game measures its labels.
          return text.Measure(caption, font, factor);
        }),
        rules_(form_) {}

  void Step(std::string_view step) {
    if (const std::optional<long long> millis = Number(step)) {
      RunTo(*millis);
      return;
    }
    const std::size_t colon = step.find(':');
    if (colon != std::string_view::npos) {
      if (auto* timer =
              dynamic_cast<quorvel::TTimer*>(form_.FindComponent(step.substr(0, colon)))) {
        Fire(*timer, Number(step.substr(colon + 1)));
        return;
      }
    }
    const std::size_t comma = step.find(',');
    const std::optional<long long> x =
        colon != std::string_view::npos && comma != std::string_view::npos && comma > colon
            ? Number(step.substr(colon + 1, comma - colon - 1))
            : std::nullopt;
    const std::optional<long long> y =
        x ? Number(step.substr(comma + 1)) : std::optional<long long>{};
    if (!x || !y || *x < -100000 || *x > 100000 || *y < -100000 || *y > 100000)
      throw std::invalid_argument("no step: " + std::string(step));
    const int px = static_cast<int>(*x);
    const int py = static_cast<int>(*y);
    const PointerEvent move{.kind = PointerEvent::Kind::Move, .x = px, .y = py};
    const PointerEvent press{
        .kind = PointerEvent::Kind::Press, .x = px, .y = py, .button = PointerButton::Left};
    const PointerEvent release{
        .kind = PointerEvent::Kind::Release, .x = px, .y = py, .button = PointerButton::Left};
    const std::string_view kind = step.substr(0, colon);
    if (kind == "move") {
      Input(move);
    } else if (kind == "press") {
      Input(press);
    } else if (kind == "release") {
      Input(release);
    } else if (kind == "click") {
      for (const PointerEvent& event : {move, press, release})
        Input(event);
    } else {
      throw std::invalid_argument("no step: " + std::string(step));
    }
  }

  const quorvel::TForm1& Form() const { return form_; }

 private:
  void RunTo(long long millis) {
    if (millis < now_)
      throw std::invalid_argument("time runs forward only: " + std::to_string(millis) +
                                  " ms after " + std::to_string(now_) + " ms");
    for (std::optional<Millis> wake = rules_.WakeAt(); wake && *wake <= millis;
         wake = rules_.WakeAt()) {
      now_ = *wake;
      TurnAndPaint();
    }
    now_ = static_cast<Millis>(millis);
  }

  // A timer's event `times` times at the loop's time: where a game in play gets
  // to whatever its waits were, as a wait that overran delivers a due timer once.
  void Fire(quorvel::TTimer& timer, std::optional<long long> times) {
    if (!times || *times < 0 || *times > 1000000)
      throw std::invalid_argument("no count of events for " + timer.Name());
    for (long long i = 0; i < *times; ++i) {
      if (!timer.Enabled())
        throw std::invalid_argument(timer.Name() + " is off");
      timer.OnTimer(timer);
    }
    if (rules_.ToPaint())
      rules_.Painted();
  }

  void Input(const PointerEvent& event) {
    rules_.Input(event, now_);
    TurnAndPaint();
  }

  // The frame itself is drawn whole at the end; here only the damage is taken,
  // so that the loop's own bookkeeping after a paint holds.
  void TurnAndPaint() {
    rules_.Turn(now_);
    if (rules_.ToPaint())
      rules_.Painted();
  }

  quorvel::TForm1 form_;
  LoopRules rules_;
  Millis now_ = 0;
};

std::vector<std::string> Split(const std::string& line) {
  std::istringstream words(line);
  std::vector<std::string> steps;
  for (std::string step; words >> step;)
    steps.push_back(step);
  return steps;
}

void WriteFrame(const std::vector<std::string>& steps, quorvel::TextRenderer& text,
                quorvel::oracle::WholeFrame& whole, int factor, std::ostream& out) {
  Model model(text, factor);
  for (const std::string& step : steps)
    model.Step(step);
  const quorvel::TForm1& form = model.Form();
  // The desktop's frame format, not the canvas's RGBA byte order: the game
  // blends its text itself, to the same colours in either, so the page must show
  // the desktop's very pixels.
  const quorvel::SurfaceHandle surface = whole.Draw(form, factor, SDL_PIXELFORMAT_XRGB8888);
  out << "P6\n" << surface->w << ' ' << surface->h << "\n255\n";
  std::vector<char> row(static_cast<std::size_t>(surface->w) * 3);
  for (int y = 0; y < surface->h; ++y) {
    const auto* pixels = reinterpret_cast<const Uint32*>(
        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      Uint8 r = 0;
      Uint8 g = 0;
      Uint8 b = 0;
      SDL_GetRGB(pixels[x], surface->format, &r, &g, &b);
      const auto at = static_cast<std::size_t>(x) * 3;
      row[at] = static_cast<char>(r);
      row[at + 1] = static_cast<char>(g);
      row[at + 2] = static_cast<char>(b);
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::cerr << "usage: web_model_frame FACTOR OUT [STEP...]\n"
                 "       web_model_frame FACTOR OUT --scripts\n";
    return 2;
  }
  const std::optional<long long> factor = Number(argv[1]);
  if (!factor || *factor < 1 || *factor > 8) {
    std::cerr << "web_model_frame: the factor is a whole number from 1 to 8\n";
    return 2;
  }
  const std::string target = argv[2];
  const bool scripts = argc == 4 && std::string_view(argv[3]) == "--scripts";
  std::vector<std::vector<std::string>> frames;
  if (scripts) {
    for (std::string line; std::getline(std::cin, line);)
      frames.push_back(Split(line));
  } else {
    frames.emplace_back(argv + 3, argv + argc);
  }
  std::ofstream file;
  if (target != "-")
    file.open(target, std::ios::binary);
  std::ostream& out = target == "-" ? std::cout : file;
  try {
    quorvel::TextRenderer text;
    quorvel::oracle::WholeFrame whole;
    for (const std::vector<std::string>& steps : frames)
      WriteFrame(steps, text, whole, static_cast<int>(*factor), out);
  } catch (const std::invalid_argument& error) {
    std::cerr << "web_model_frame: " << error.what() << '\n';
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "web_model_frame: " << error.what() << '\n';
    return 1;
  }
  out.flush();
  if (!out) {
    std::cerr << "web_model_frame: cannot write " << target << '\n';
    return 1;
  }
  return 0;
}
