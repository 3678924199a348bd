#include "window/application.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "desktop/scale_factor.h"
#include "input/window_size.h"
#include "window/display_depth.h"
#include "window/painter.h"
#include "window/ports/exhaustion.h"
#include "window/sdl_pointer.h"
#include "window/show_state.h"
#include "window/window_icon.h"
#include "window/window_plan.h"

namespace quorvel {

TForm1* Form1 = nullptr;

namespace {

void SetHint(const char* name, const char* value) {
  // Above anything in the environment: the game behaves one way everywhere.
  SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
}

}  // namespace

TApplication::~TApplication() {
  SDL_SetEventFilter(nullptr, nullptr);
  if (variable_ != nullptr)
    *variable_ = nullptr;
  // SDL cannot take down a window that another client destroyed: it would wait
  // for the window to be unmapped, or free what went with it. The process is
  // ending, so the window and the display connection are left to it.
  if (windowDestroyed_) {
    static_cast<void>(window_.release());
    video_->Abandon();
  }
}

void TApplication::Initialize() {
  RequireFreeDescriptors();
  // A click that activates the window is a click on the game.
  SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A plain desktop window: the compositor keeps compositing it.
  SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The loop's rules say when the window holds the pointer (while a capture is
  // held, so positions keep arriving outside the window); SDL's own guess is off.
  SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // A game played by watching, not by typing: the screen saver is not ours to stop.
  SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Windows: the game draws at its own whole factor of the chosen dpi, crisply,
  // instead of being stretched by the system as a program unaware of dpi is.
  SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "system");
  // SDL names the X11 window class and the Wayland app id after these, or else
  // after the executable's file. The desktop entry names the class it belongs
  // to (StartupWMClass); on Wayland the app id is matched to the entry's own
  // file name, so it is the entry's id.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "quorvel", 1);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", QUORVEL_APP_ID, 1);
  ChooseVideoDrivers();
  try {
    video_.emplace();
  } catch (const std::runtime_error&) {
    // Which display, which drivers were tried, and SDL's reason.
    const char* display = std::getenv("DISPLAY");
    const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    throw std::runtime_error(VideoError(std::string("open the display") +
                                            (display != nullptr && *display != '\0' ? " " : "") +
                                            (display != nullptr ? display : ""),
                                        drivers != nullptr ? drivers : "any driver"));
  }
  driver_ = CurrentVideoDriver();
  // A user's choice may still name a driver that shows nothing.
  if (!driver_.showsWindows)
    throw std::runtime_error("no display to show the window on");
  // The window surface as plain shared memory: SDL would otherwise put an OpenGL
  // renderer behind it, with its threads, its start-up time and its wake-ups. On
  // Wayland SDL has no such surface; the window frame brings its own there.
  if (driver_.plainSurface)
    SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // There is no keyboard input, so no input method either.
  SDL_StopTextInput();
  text_.emplace();
}

void TApplication::CreateForm(TForm1*& variable) {
  // Labels are measured as they are drawn, at the window's factor: a text drawn
  // at twice its size may be a pixel wider than twice its single size.
  form_ = std::make_unique<TForm1>([this](std::string_view caption, const TFont& font) {
    return text_->Measure(caption, font, scale_.pixels);
  });
  // Every family the form names is chosen now, so that a missing font is told
  // before any window shows, not at the first paint.
  ResolveFonts();
  clock_ = FormClock(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter());
  variable = form_.get();
  variable_ = &variable;
  loop_.emplace(*form_);
  // Before the window exists: setting a filter drops whatever SDL has queued.
  SDL_SetEventFilter(&TApplication::Admit, this);
  const WindowPlan plan = PlanWindow(driver_, *form_);
  scale_ = {.coordinates = plan.factor, .pixels = plan.factor};
  ProveTexts();
  if (plan.x != SDL_WINDOWPOS_UNDEFINED)
    askedPlace_ = SDL_Point{plan.x, plan.y};
  // The game takes no drops, so its window offers none: SDL offers them on a new
  // window while it reports them (XdndAware on X11), and would then answer a drag
  // source, reading what another client owns.
  for (const Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE})
    SDL_EventState(type, SDL_DISABLE);
  window_.reset(SDL_CreateWindow(form_->Caption().c_str(), plan.x, plan.y, plan.width, plan.height,
                                 SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | plan.flags));
  if (!window_)
    throw std::runtime_error(VideoError("create the window", driver_.name));
  RequireTrueColor(*window_);
  platform_.Watch(window_.get());
  SetWindowIcon(window_.get());
  frame_ = MakeWindowFrame(*window_, driver_);
  // Where the compositor scales, the window's pixels may already be denser.
  FollowScale();
}

void TApplication::ResolveFonts() {
  text_->Resolve(form_->Font().Name);
  for (const TComponent* component : form_->Components()) {
    switch (component->Kind()) {
      case ComponentKind::Label:
        text_->Resolve(static_cast<const TLabel*>(component)->Font().Name);
        break;
      case ComponentKind::Panel:
        text_->Resolve(static_cast<const TPanel*>(component)->Font().Name);
        break;
      default:
        break;
    }
  }
}

// Every text the form shows is drawn once now, hidden ones included, so that a
// face that cannot draw them (broken, or its file cut short since fontconfig
// saw it) is told before any window shows, not when the text first does. The
// clock and the best result show clock texts, which hold every digit in turn.
void TApplication::ProveTexts() {
  for (const TComponent* component : form_->Components()) {
    switch (component->Kind()) {
      case ComponentKind::Label: {
        const auto& label = *static_cast<const TLabel*>(component);
        text_->Prove(label.Caption(), label.Font(), scale_.coordinates);
        break;
      }
      case ComponentKind::Panel: {
        // A caption in the panel's own colour is never seen.
        const auto& panel = *static_cast<const TPanel*>(component);
        if (panel.CaptionShows())
          text_->Prove(panel.Caption(), panel.Font(), scale_.coordinates);
        break;
      }
      default:
        break;
    }
  }
  const std::string everyDigit = ClockText(123456789, 0);
  for (const TLabel* clock : {&form_->Label1, &form_->Label4})
    text_->Prove(everyDigit, clock->Font(), scale_.coordinates);
}

void TApplication::Run() {
  ShowWindowAs(*window_, LauncherShowState());
  // A window manager may have maximised it on the way.
  FollowWindowSize();
  if (loop_->Closed())
    return;
  RunLoop([this](const SDL_Event* woke) { return Step(woke); }, WaitMillis());
}

// One pass takes what SDL had queued when the wait ended, and reads no more from
// the window system until the next: under a flood of input, reading on would
// hold off the turn and the paint for as long as the flood lasts.
std::optional<int> TApplication::Step(const SDL_Event* woke) {
  if (deferred_)
    std::rethrow_exception(std::exchange(deferred_, nullptr));
  // The form's time begins with the first pass: showing the window, and on a
  // page the browser's own start, are no play. Counted, they would make the first
  // turn late, and a turn fires each due timer once however late it is: the
  // clock would lag the field from the start.
  if (!started_) {
    started_ = true;
    clock_ = FormClock(SDL_GetPerformanceFrequency(), SDL_GetPerformanceCounter());
  }
  if (woke != nullptr)
    Handle(*woke);
  SDL_Event event{};
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
    Handle(event);
  admitted_ = 0;
  // A backlog larger than SDL's queue came in this pass's wait: it is all taken now.
  constexpr long kBacklog = 65536;
  if (std::exchange(taken_, 0) >= kBacklog)
    platform_.HandBackQueueMemory();
  loop_->Turn(Now());
  HoldPointer(loop_->HoldPointer());
  // The first paint waits for the window to show: a hidden window keeps nothing,
  // and nothing is drawn while the window is larger than any frame can be.
  if (shown_ && drawable_) {
    if (const std::optional<Frame> due = loop_->ToPaint())
      Repaint(*due);
  }
  if (loop_->Closed())
    return std::nullopt;
  return WaitMillis();
}

// SDL's queue holds 65535 events and drops any more, as it would a movement onto
// a band. SDL fills it in one go with what the window system had waiting: after
// a stall under a flood of input, more than that. So once it holds kMaxQueued,
// the events in it are handled as they stand, in order, while SDL goes on
// reading; the turn and the paint still wait for the pass. The newest stays
// queued, so that a movement is judged knowing the event after it.
//
// A left press takes the window's hold on the pointer as SDL queues it: SDL reads
// on before the pass (a quick drag out of the window comes in the same read) and
// clamps into the window every position that it reads while nothing holds the
// pointer. The pass lets go again if the press took no capture.
int TApplication::Admit(void* self, SDL_Event* event) {
  auto* application = static_cast<TApplication*>(self);
  if (event->type == SDL_MOUSEBUTTONDOWN && event->button.button == SDL_BUTTON_LEFT)
    application->HoldPointer(true);
  constexpr int kMaxQueued = 4096;
  if (++application->admitted_ >= kMaxQueued && !application->handling_ && !application->deferred_)
    application->HandleQueuedButLast();
  return 1;
}

// This runs inside SDL's reading, which C++ exceptions must not cross: an error
// that ends the game waits for the pass.
void TApplication::HandleQueuedButLast() {
  std::array<SDL_Event, 2> head{};
  try {
    while (SDL_PeepEvents(head.data(), 2, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 2 &&
           SDL_PeepEvents(head.data(), 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
      Handle(head[0]);
  } catch (...) {
    handling_ = false;
    deferred_ = std::current_exception();
  }
  admitted_ = 1;
}

// SDL may read the window system while the game calls it (to resize the
// window, say); what it queues meanwhile waits to be taken in turn.
void TApplication::Handle(const SDL_Event& event) {
  ++taken_;
  handling_ = true;
  Dispatch(event);
  handling_ = false;
}

void TApplication::Dispatch(const SDL_Event& event) {
  if (platform_.Destroyed(event)) {
    windowDestroyed_ = true;
    loop_->Close();
    return;
  }
  if (const std::optional<bool> maximised = platform_.MaximisedNews(event)) {
    FollowMaximised(*maximised);
    return;
  }
  if (event.type == SDL_QUIT) {
    platform_.EndIfDisplayLost();
    loop_->Close();
    return;
  }
  if (IsPointerNews(event)) {
    const bool leavingReport = event.type == SDL_MOUSEMOTION && !holdingPointer_ &&
                               driver_.leavingReports && IsLeavingReport(event, PeekNext());
    // Kept by name: the events live in it, and a range over a temporary's span
    // would outlive it.
    const SdlPointerEvents::Taken taken = pointerEvents_.Take(event, leavingReport);
    for (const PointerEvent& pointer : taken.Events())
      loop_->Input(scale_.ToForm(pointer), TimeOf(event));
    // As the press is handled, not at the end of the pass: what SDL reads on
    // meanwhile keeps its true place outside the window.
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
      HoldPointer(loop_->HoldPointer());
    if (event.type != SDL_WINDOWEVENT)
      return;
  }
  if (event.type == SDL_WINDOWEVENT)
    HandleWindow(event.window);
}

// The event after the one being handled, if SDL has it queued already.
const SDL_Event* TApplication::PeekNext() {
  if (SDL_PeepEvents(&peeked_, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
    return nullptr;
  return &peeked_;
}

void TApplication::HandleWindow(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      loop_->Close();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      FollowWindowSize();
      FollowScale();
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      if (driver_.replansOnDisplayChange)
        FollowDesktopScale();
      break;
    case SDL_WINDOWEVENT_SHOWN:
      shown_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // SDL tells no rectangle: the whole window was exposed.
      shown_ = true;
      loop_->Expose();
      FixSizeUnlessMaximised();
      KeepAskedPlace();
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      LetGoOfSize();
      break;
    case SDL_WINDOWEVENT_RESTORED:
      FixSizeUnlessMaximised();
      break;
    default:
      break;
  }
}

void TApplication::FollowWindowSize() {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  if (RefuseUndrawable(width, height))
    SDL_GetWindowSize(window_.get(), &width, &height);
  loop_->Resize(scale_.ToForm(width), scale_.ToForm(height));
}

// Another client may give the window any size up to 65535 x 65535, far beyond any
// frame SDL can hold (kLargestFramePixels). Such a size is refused: the window is
// asked back to the last size that could be drawn, which SDL takes at once, and
// the game draws on at it. When the window system makes it undrawable again
// straight away, it insists (a window manager that denies the request): the game
// says so once, stops drawing and plays on, and draws again once the window is
// drawable. Whether it asked for another size.
bool TApplication::RefuseUndrawable(int width, int height) {
  int pixelsWide = 0;
  int pixelsHigh = 0;
  SDL_GetWindowSizeInPixels(window_.get(), &pixelsWide, &pixelsHigh);
  // An empty window (a page's canvas before it is laid out, say) is not too large:
  // it has nothing to draw, and is no size to go back to.
  if (pixelsWide <= 0 || pixelsHigh <= 0) {
    drawable_ = true;
    return false;
  }
  if (FrameDrawable(pixelsWide, pixelsHigh)) {
    drawableWidth_ = width;
    drawableHeight_ = height;
    drawable_ = true;
    return false;
  }
  // Within this of a refusal, another undrawable size is the window system's answer.
  constexpr Uint64 kInsistingMillis = 1000;
  const Uint64 now = SDL_GetTicks64();
  const bool insists = refusedAt_ != 0 && now - refusedAt_ < kInsistingMillis;
  if (!insists && drawableWidth_ > 0) {
    refusedAt_ = std::max<Uint64>(now, 1);
    SDL_SetWindowSize(window_.get(), drawableWidth_, drawableHeight_);
    return true;
  }
  if (std::exchange(drawable_, false))
    // stdio rather than iostreams, which would bring the locale machinery into
    // the page's code.
    std::fprintf(stderr,
                 "quorvel: the window system made the window %d x %d pixels, more than the game "
                 "can draw; it is drawn again once smaller\n",
                 pixelsWide, pixelsHigh);
  return false;
}

// On Wayland the window's pixels per coordinate follow the outputs it is on: SDL
// 2.26 keeps them at the largest scale among the outputs the surface entered and
// has not left, and tells a change as a new size. The game then draws at the
// new factor, crisply, instead of being shrunk or enlarged by the compositor.
void TApplication::FollowScale() {
  const int factor = PaintFactor();
  if (factor == scale_.pixels)
    return;
  scale_.pixels = factor;
  loop_->Rescale();
}

// Where the desktop's factor can change under the shown window (a page at another
// device pixel ratio), the window takes the form's size at the factor the desktop
// now asks for, lowered until it fits as at start, and all of it is drawn again
// at that factor; the game plays on.
void TApplication::FollowDesktopScale() {
  const WindowPlan plan = PlanWindow(driver_, *form_);
  if (plan.factor == scale_.coordinates)
    return;
  scale_ = FormScale::Whole(plan.factor);
  SDL_SetWindowSize(window_.get(), plan.width, plan.height);
  FollowWindowSize();
  loop_->Rescale();
}

// SDL gives a window the player cannot resize the same minimum and maximum size.
// Tiling managers float such a window at its own place and size, so it is
// created so. A manager that maximises it at start (by a rule of the player's)
// can then only mark it maximised: the window lets go of its size and asks
// again, so that the manager gives it the maximised area; it stays so while it
// is kept maximised, and is fixed at the stored size again whenever it shows
// unmaximised. (Fixing it at the maximised size would make SDL move it, which
// the manager takes as the end of maximising.)
void TApplication::FixSizeUnlessMaximised() {
  if (Maximised() || sizeFixed_)
    return;
  sizeFixed_ = true;
  const FormDescription& stored = Form1Description();
  SDL_SetWindowSize(window_.get(), scale_.ToWindow(stored.ClientWidth),
                    scale_.ToWindow(stored.ClientHeight));
  SDL_SetWindowResizable(window_.get(), SDL_FALSE);
}

void TApplication::LetGoOfSize() {
  if (std::exchange(sizeFixed_, false)) {
    SDL_SetWindowResizable(window_.get(), SDL_TRUE);
    MaximiseAgain(*window_);
  }
}

// Where the platform reads the state itself, SDL knows no later state than the
// one it read as it made the window.
bool TApplication::Maximised() const {
  return maximisedNews_.value_or((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MAXIMIZED) != 0);
}

void TApplication::FollowMaximised(bool maximised) {
  const bool was = Maximised();
  maximisedNews_ = maximised;
  if (maximised && !was)
    LetGoOfSize();
  if (!maximised && was)
    FixSizeUnlessMaximised();
}

// i3 floats a new fixed-size window shifted by the title bar and border it then
// leaves off a borderless one. Asked once more, such a manager moves it to the
// place it asked for; later moves are the manager's or the player's own.
void TApplication::KeepAskedPlace() {
  const std::optional<SDL_Point> asked = std::exchange(askedPlace_, std::nullopt);
  if (!asked || Maximised())
    return;
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(window_.get(), &x, &y);
  if (x != asked->x || y != asked->y)
    SDL_SetWindowPosition(window_.get(), asked->x, asked->y);
}

void TApplication::HoldPointer(bool hold) {
  if (hold == holdingPointer_)
    return;
  holdingPointer_ = hold;
  SDL_CaptureMouse(hold ? SDL_TRUE : SDL_FALSE);
}

// Only the damage is painted and pushed, in one update.
void TApplication::Repaint(const Frame& due) {
  Paint(due.form, &frame_->Surface(), *text_, due.damage, scale_.pixels);
  std::array<SDL_Rect, Region::kMaxRects> pixels{};
  std::size_t count = 0;
  for (const TRect& r : due.damage) {
    const TRect p = scale_.ToPixels(r);
    pixels[count++] = {p.Left, p.Top, p.Width, p.Height};
  }
  frame_->Present(std::span(pixels.data(), count));
  loop_->Painted();
}

// Pixels per form pixel: window coordinates per form pixel, times the pixels per
// window coordinate where the compositor scales (Wayland).
int TApplication::PaintFactor() const {
  int points = 0;
  int pixels = 0;
  int ignored = 0;
  SDL_GetWindowSize(window_.get(), &points, &ignored);
  SDL_GetWindowSizeInPixels(window_.get(), &pixels, &ignored);
  return scale_.coordinates * FormScale::PixelsPerCoordinate(points, pixels);
}

Millis TApplication::Now() const {
  return clock_.At(SDL_GetPerformanceCounter());
}

Millis TApplication::TimeOf(const SDL_Event& event) const {
  // What came before the form's time began came at its start.
  return std::max<Millis>(0, FormClock::StampedAt(event.common.timestamp, SDL_GetTicks64(), Now()));
}

// Forever (-1) when no timer is due.
int TApplication::WaitMillis() const {
  const std::optional<Millis> due = loop_->WakeAt();
  return due ? clock_.MillisUntil(*due, SDL_GetPerformanceCounter()) : -1;
}

}  // namespace quorvel
