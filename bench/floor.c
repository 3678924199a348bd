/* The floor: the leanest plausible SDL2 program for the game's job, the lower
 * bound the benchmark holds the game against. Same window, hints and timers;
 * the bands, the field, the clock, the banner and the about screen are plain
 * rectangles, and only what changed is drawn and pushed. */
#include <SDL.h>
#include <stdint.h>
#include <stdio.h>

enum {
  kWidth = 688,
  kHeight = 446,
  kFieldLeft = 8,
  kFieldWidth = 673,
  kFieldHeight = 153,
  kLostPosition = 140,
  kMaxDamage = 8,
};

static const SDL_Rect kClock = {12, 7, 21, 13};
static const SDL_Rect kBanner = {104, 164, 491, 107};
/* Where the about screen's close mark lies. */
static const SDL_Rect kCloseMark = {624, 8, 39, 73};
static const SDL_Rect kWhole = {0, 0, kWidth, kHeight};

/* Row spans of the layout: top band [0, topEnd), field [fieldTop, fieldTop +
 * 153) at columns 8..680, bottom band [bottomTop, bottomEnd); the background
 * elsewhere. */
typedef struct {
  int topEnd, fieldTop, bottomTop, bottomEnd;
} Layout;

static const Layout kStored = {140, 144, 304, 444};

typedef struct {
  int64_t start;  /* microseconds */
  int64_t period; /* microseconds */
  int64_t n;      /* the next tick is due at start + n * period */
  int on;
} Timer;

typedef struct {
  SDL_Window* window;
  Layout layout;
  int position; /* the field's place as last drawn; 0 before any draw changed it */
  uint32_t seed;
  int clockStep;
  int lost;
  int about;
  int pressed; /* what the left button went down on: 0 none, 1 clock, 2 close mark, 3 field */
  Timer fieldTimer, clockTimer;
  SDL_Rect damage[kMaxDamage];
  int damageCount;
} Floor;

static int64_t NowMicros(void) {
  const Uint64 count = SDL_GetPerformanceCounter();
  const Uint64 rate = SDL_GetPerformanceFrequency();
  return (int64_t)(count / rate * 1000000u + count % rate * 1000000u / rate);
}

static int Inside(const SDL_Rect* r, int x, int y) {
  const SDL_Point p = {x, y};
  return SDL_PointInRect(&p, r);
}

static SDL_Rect FieldRect(const Layout* l) {
  const SDL_Rect r = {kFieldLeft, l->fieldTop, kFieldWidth, kFieldHeight};
  return r;
}

/* Overlapping damage is merged, so that no pixel is pushed twice in a frame. */
static void AddDamage(Floor* f, SDL_Rect r) {
  if (!SDL_IntersectRect(&r, &kWhole, &r))
    return;
  for (int i = 0; i < f->damageCount;) {
    if (SDL_HasIntersection(&f->damage[i], &r)) {
      SDL_UnionRect(&f->damage[i], &r, &r);
      f->damage[i] = f->damage[--f->damageCount];
      i = 0;
    } else {
      ++i;
    }
  }
  if (f->damageCount == kMaxDamage) {
    f->damage[0] = kWhole;
    f->damageCount = 1;
    return;
  }
  f->damage[f->damageCount++] = r;
}

/* Nothing under the about screen shows. */
static void Damage(Floor* f, SDL_Rect r) {
  if (!f->about)
    AddDamage(f, r);
}

static void DamageRows(Floor* f, int a, int b) {
  const SDL_Rect r = {0, SDL_min(a, b), kWidth, SDL_abs(a - b)};
  if (r.h > 0)
    Damage(f, r);
}

/* Only the rows a band edge sweeps change color. */
static void SetLayout(Floor* f, Layout next) {
  DamageRows(f, f->layout.topEnd, next.topEnd);
  DamageRows(f, f->layout.fieldTop, next.fieldTop);
  DamageRows(f, f->layout.fieldTop + kFieldHeight, next.fieldTop + kFieldHeight);
  DamageRows(f, f->layout.bottomTop, next.bottomTop);
  DamageRows(f, f->layout.bottomEnd, next.bottomEnd);
  f->layout = next;
}

static void SetPosition(Floor* f, int position) {
  if (position == f->position)
    return;
  f->position = position;
  const Layout next = {position, position, position + kFieldHeight, kHeight};
  SetLayout(f, next);
}

static int NextDraw(Floor* f, int n) {
  f->seed = f->seed * 134775813u + 1u;
  return (int)(((uint64_t)f->seed * (uint32_t)n) >> 32);
}

static void Start(Timer* t, int64_t now) {
  t->start = now;
  t->n = 1;
  t->on = 1;
}

static void Lose(Floor* f) {
  f->lost = 1;
  f->fieldTimer.on = 0;
  f->clockTimer.on = 0;
  SetPosition(f, kLostPosition);
  Damage(f, kBanner);
}

static void Restart(Floor* f, int64_t now) {
  f->lost = 0;
  f->clockStep = 0;
  Damage(f, kBanner);
  Damage(f, kClock);
  Start(&f->fieldTimer, now);
  Start(&f->clockTimer, now);
}

static void Paint(const Floor* f, SDL_Surface* s, const SDL_Rect* clip) {
  const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
  const Uint32 aqua = SDL_MapRGB(s->format, 0, 255, 255);
  const Uint32 lime = SDL_MapRGB(s->format, 0, 255, 0);
  SDL_SetClipRect(s, clip);
  if (f->about) {
    SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0, 0, 128));
    return;
  }
  const Layout* l = &f->layout;
  const SDL_Rect top = {0, 0, kWidth, l->topEnd};
  const SDL_Rect bottom = {0, l->bottomTop, kWidth, l->bottomEnd - l->bottomTop};
  const SDL_Rect field = FieldRect(l);
  SDL_FillRect(s, NULL, aqua);
  SDL_FillRect(s, &top, black);
  SDL_FillRect(s, &bottom, black);
  SDL_FillRect(s, &field, aqua);
  /* The clock lies on the top band and shows only where the band is. */
  SDL_Rect clock;
  if (SDL_IntersectRect(&kClock, &top, &clock)) {
    const SDL_Rect digit = {kClock.x + 2 + (f->clockStep % 5) * 4, kClock.y + 2, 2, 9};
    SDL_FillRect(s, &clock, lime);
    SDL_FillRect(s, &digit, black);
  }
  if (f->lost)
    SDL_FillRect(s, &kBanner, SDL_MapRGB(s->format, 255, 0, 0));
}

static void Present(Floor* f) {
  if (f->damageCount == 0)
    return;
  SDL_Surface* s = SDL_GetWindowSurface(f->window);
  if (s == NULL)
    return;
  for (int i = 0; i < f->damageCount; ++i)
    Paint(f, s, &f->damage[i]);
  SDL_UpdateWindowSurfaceRects(f->window, f->damage, f->damageCount);
  f->damageCount = 0;
}

static int Target(const Floor* f, int x, int y) {
  if (f->about)
    return Inside(&kCloseMark, x, y) ? 2 : 0;
  if (Inside(&kClock, x, y) && y < f->layout.topEnd)
    return 1;
  const SDL_Rect field = FieldRect(&f->layout);
  return Inside(&field, x, y) ? 3 : 0;
}

static void Motion(Floor* f, int x, int y) {
  if (f->about || f->lost || !Inside(&kWhole, x, y) || Target(f, x, y) != 0)
    return;
  Lose(f);
}

static void Click(Floor* f, int target, int64_t now) {
  if (target == 1) {
    f->about = 1;
    AddDamage(f, kWhole);
  } else if (target == 2) {
    f->about = 0;
    AddDamage(f, kWhole);
  } else if (target == 3) {
    Restart(f, now);
  }
}

/* Returns 0 when the program is to end. */
static int Handle(Floor* f, const SDL_Event* e) {
  switch (e->type) {
    case SDL_QUIT:
      return 0;
    case SDL_MOUSEMOTION:
      Motion(f, e->motion.x, e->motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e->button.button == SDL_BUTTON_LEFT)
        f->pressed = Target(f, e->button.x, e->button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e->button.button == SDL_BUTTON_LEFT && f->pressed != 0 &&
          Target(f, e->button.x, e->button.y) == f->pressed)
        Click(f, f->pressed, NowMicros());
      f->pressed = 0;
      break;
    case SDL_WINDOWEVENT:
      if (e->window.event == SDL_WINDOWEVENT_SHOWN || e->window.event == SDL_WINDOWEVENT_EXPOSED)
        AddDamage(f, kWhole);
      break;
    default:
      break;
  }
  return 1;
}

/* A due timer fires once, however many periods were missed, and keeps its grid. */
static int Due(Timer* t, int64_t now) {
  if (!t->on || now < t->start + t->n * t->period)
    return 0;
  t->n = (now - t->start) / t->period + 1;
  return 1;
}

static void RunTimers(Floor* f) {
  const int64_t now = NowMicros();
  if (Due(&f->fieldTimer, now))
    SetPosition(f, NextDraw(f, 140));
  if (Due(&f->clockTimer, now)) {
    ++f->clockStep;
    Damage(f, kClock);
  }
}

/* Whole milliseconds until the next due tick, rounded up so that a wake-up
 * never comes before it; -1 when nothing is due. */
static int WaitMillis(const Floor* f) {
  int64_t next = INT64_MAX;
  const Timer* timers[2] = {&f->fieldTimer, &f->clockTimer};
  for (int i = 0; i < 2; ++i) {
    if (timers[i]->on)
      next = SDL_min(next, timers[i]->start + timers[i]->n * timers[i]->period);
  }
  if (next == INT64_MAX)
    return -1;
  const int64_t left = next - NowMicros();
  return left <= 0 ? 0 : (int)((left + 999) / 1000);
}

static void SetHint(const char* name, const char* value) {
  SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
}

int main(int argc, char* argv[]) {
  (void)argc;
  (void)argv;
  SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "quorvel-floor", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_StopTextInput();
  static Floor f;
  f.layout = kStored;
  f.fieldTimer.period = 200000;
  f.clockTimer.period = 100000;
  f.window = SDL_CreateWindow("Quorvel floor", 136, 186, kWidth, kHeight, SDL_WINDOW_BORDERLESS);
  if (f.window == NULL) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const int64_t t0 = NowMicros();
  Start(&f.fieldTimer, t0);
  Start(&f.clockTimer, t0);
  int running = 1;
  while (running) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, WaitMillis(&f)) != 0) {
      do {
        running = Handle(&f, &e) && running;
      } while (SDL_PollEvent(&e) != 0);
    }
    RunTimers(&f);
    Present(&f);
  }
  SDL_DestroyWindow(f.window);
  SDL_Quit();
  return 0;
}
