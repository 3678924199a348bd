#pragma once

#include <SDL.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "desktop/scale_factor.h"
#include "input/loop_rules.h"
#include "rules/form1.h"
#include "window/form_clock.h"
#include "window/ports/platform.h"
#include "window/sdl_handles.h"
#include "window/sdl_pointer.h"
#include "window/text.h"
#include "window/window_frame.h"

namespace quorvel {

// The game's window, while the application holds it.
extern TForm1* Form1;

// The application: the form as one SDL window and SDL's events handed to the
// loop's rules (input/loop_rules.h), which decide what runs, when to paint and
// when to wake; past the form's creation they are the window's only way to the
// game. This class only waits, translates, stamps, hands over, holds the pointer
// when told to and paints what it is handed. Everything it takes is given back when
// it goes, in the reverse order.
class TApplication {
 public:
  TApplication() = default;
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Opens the display.
  void Initialize();
  // Builds the form, points `variable` at it and prepares its window, hidden and painted.
  void CreateForm(TForm1*& variable);
  // Shows the window and handles events until the form closes or the system ends the program.
  void Run();

 private:
  void ResolveFonts();
  void ProveTexts();
  std::optional<int> Step(const SDL_Event* woke);
  static int Admit(void* self, SDL_Event* event);
  void HandleQueuedButLast();
  void Handle(const SDL_Event& event);
  void Dispatch(const SDL_Event& event);
  void HandleWindow(const SDL_WindowEvent& event);
  const SDL_Event* PeekNext();
  void FollowWindowSize();
  bool RefuseUndrawable(int width, int height);
  void FollowScale();
  void FollowDesktopScale();
  void FixSizeUnlessMaximised();
  void LetGoOfSize();
  bool Maximised() const;
  void FollowMaximised(bool maximised);
  void KeepAskedPlace();
  void HoldPointer(bool hold);
  void Repaint(const Frame& due);
  int PaintFactor() const;
  Millis Now() const;
  Millis TimeOf(const SDL_Event& event) const;
  int WaitMillis() const;

  // In order of taking, so they are released the other way round.
  PlatformHooks platform_;
  std::optional<SdlVideoInit> video_;
  VideoDriver driver_;  // SDL's, once the display is open
  std::optional<TextRenderer> text_;
  std::unique_ptr<TForm1> form_;
  TForm1** variable_ = nullptr;
  std::optional<LoopRules> loop_;
  WindowHandle window_;
  std::unique_ptr<WindowFrame> frame_;
  FormScale scale_;        // texts are measured and drawn at its pixels per form pixel
  FormClock clock_{1, 0};  // the form's time, from SDL's performance counter
  bool shown_ = false;
  bool started_ = false;  // the loop's first pass began the form's time
  bool holdingPointer_ = false;
  SdlPointerEvents pointerEvents_;
  SDL_Event peeked_{};
  // Events SDL queued since the loop last took them all, counted as they come.
  int admitted_ = 0;
  long taken_ = 0;               // events handled since the last pass ended
  bool handling_ = false;        // an event is being handled: SDL may queue more meanwhile
  std::exception_ptr deferred_;  // an error met while SDL was reading, for the next pass
  bool sizeFixed_ = true;
  // The window's maximised state as the platform last read it, where it does.
  std::optional<bool> maximisedNews_;
  // Where the window asked to be, until it first shows.
  std::optional<SDL_Point> askedPlace_;
  // The window's size (in its coordinates) when a frame of it could last be drawn,
  // and whether it is drawable now; see RefuseUndrawable.
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  bool drawable_ = true;
  Uint64 refusedAt_ = 0;          // SDL's ticks when a size was last refused; 0 for never
  bool windowDestroyed_ = false;  // by another client
};

}  // namespace quorvel
