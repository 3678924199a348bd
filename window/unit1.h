#pragma once

#include <SDL.h>

#include <memory>
#include <optional>

#include "rules/form1.h"
#include "window/platform.h"
#include "window/pointer_router.h"
#include "window/sdl_handles.h"
#include "window/text.h"

namespace quorvel {

// The game's window, while the application holds it.
extern TForm1* Form1;

// The application: the form as one SDL window, its timers as due times of the
// event loop, and the pointer routed to its components. Everything it takes is
// given back when it goes, in the reverse order.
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
  enum class Quit { No, Yes };

  Quit Handle(const SDL_Event& event);
  void HandlePointer(const SDL_Event& event, const PointerEvent& pointer);
  void FollowWindowSize();
  void Repaint();
  Millis Now() const;
  Millis TimeOf(const SDL_Event& event) const;
  int WaitMillis() const;

  // In order of taking, so they are released the other way round.
  PlatformHooks platform_;
  std::optional<SdlVideoInit> video_;
  std::optional<TextRenderer> text_;
  std::unique_ptr<TForm1> form_;
  TForm1** variable_ = nullptr;
  std::optional<PointerRouter> router_;
  WindowHandle window_;
  Uint64 createdAt_ = 0;  // SDL ticks at the form's time zero
};

}  // namespace quorvel
