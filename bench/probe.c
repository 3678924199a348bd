/* The benchmark's hands and eyes: moves the pointer through XTest and reads the
 * screen through MIT-SHM, with microsecond timestamps on CLOCK_MONOTONIC. Works
 * on the display in DISPLAY, in the window's client coordinates in form pixels
 * (the window lies at 136,186 unless --origin says otherwise; --scale is the
 * factor it is drawn at, and each form pixel is read at its top-left screen
 * pixel). Prints one "key value" line per figure. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { kWidth = 688, kHeight = 446, kFieldHeight = 153 };

/* Where the window's client area lies on the screen, and its scale factor. */
static int gLeft = 136, gTop = 186, gScale = 1;

/* Where the probe acts, in client coordinates. */
enum {
  kOnBandX = 300, /* the bottom band in every layout, clear of every label */
  kOnBandY = 400,
  kOnFieldX = 40, /* the field in every layout: rows 140..152 always are */
  kOnFieldY = 146,
  kOnClockX = 20,
  kOnClockY = 12,
  kOnCloseX = 640, /* the about screen's close mark */
  kOnCloseY = 40,
};

typedef struct {
  uint8_t r, g, b;
} TColor;

static const TColor kBlack = {0, 0, 0};
static const TColor kAqua = {0, 255, 255};
static const TColor kRed = {255, 0, 0};
static const TColor kNavy = {0, 0, 128};

typedef struct {
  Display* display;
  Window root;
  XShmSegmentInfo shm;
  XImage* image; /* the header of the last grab; its pixels live in shm */
  int imageW, imageH;
} Probe;

typedef struct {
  int x, y, w, h;
} Rect;

/* A strip through the middle of the banner, where its strokes are. */
static const Rect kBannerStrip = {104, 200, 491, 16};
static const Rect kAboutSpot = {296, 296, 8, 8};
static const Rect kClockArea = {12, 7, 40, 16};

static int64_t NowMicros(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static void SleepMicros(int64_t us) {
  if (us <= 0)
    return;
  const struct timespec t = {(time_t)(us / 1000000), (long)(us % 1000000) * 1000};
  nanosleep(&t, NULL);
}

static void Fail(const char* what) {
  fprintf(stderr, "probe: %s\n", what);
  exit(1);
}

static void Open(Probe* p) {
  p->display = XOpenDisplay(NULL);
  if (p->display == NULL)
    Fail("cannot open the display");
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(p->display, &event, &error, &major, &minor))
    Fail("the display has no XTEST");
  if (!XShmQueryExtension(p->display))
    Fail("the display has no MIT-SHM");
  p->root = DefaultRootWindow(p->display);
  const size_t size = (size_t)kWidth * kHeight * 4 * (size_t)(gScale * gScale);
  p->shm.shmid = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (p->shm.shmid < 0)
    Fail("shmget");
  p->shm.shmaddr = shmat(p->shm.shmid, NULL, 0);
  /* Removed now, freed when both ends detach, even if the probe is killed. */
  shmctl(p->shm.shmid, IPC_RMID, NULL);
  p->shm.readOnly = False;
  if (p->shm.shmaddr == (char*)-1 || !XShmAttach(p->display, &p->shm))
    Fail("cannot attach shared memory");
  XSync(p->display, False);
}

static void Close(Probe* p) {
  if (p->image != NULL) {
    p->image->data = NULL;
    XDestroyImage(p->image);
  }
  XShmDetach(p->display, &p->shm);
  XCloseDisplay(p->display);
  shmdt(p->shm.shmaddr);
}

/* Grabs a client rectangle; the image stays valid until the next grab. */
static XImage* Grab(Probe* p, Rect r) {
  if (p->image == NULL || p->imageW != r.w || p->imageH != r.h) {
    if (p->image != NULL) {
      p->image->data = NULL;
      XDestroyImage(p->image);
    }
    const int screen = DefaultScreen(p->display);
    p->image = XShmCreateImage(p->display, DefaultVisual(p->display, screen),
                               (unsigned)DefaultDepth(p->display, screen), ZPixmap, NULL, &p->shm,
                               (unsigned)(r.w * gScale), (unsigned)(r.h * gScale));
    if (p->image == NULL || p->image->bits_per_pixel != 32 || p->image->red_mask != 0xff0000 ||
        p->image->green_mask != 0xff00 || p->image->blue_mask != 0xff)
      Fail("the screen is not 24-bit true colour");
    p->image->data = p->shm.shmaddr;
    p->imageW = r.w;
    p->imageH = r.h;
  }
  if (!XShmGetImage(p->display, p->root, p->image, gLeft + r.x * gScale, gTop + r.y * gScale,
                    AllPlanes))
    Fail("XShmGetImage failed");
  return p->image;
}

/* A screen pixel of a grab. */
static TColor Physical(const XImage* image, int x, int y) {
  const uint32_t v = *(const uint32_t*)(image->data + y * image->bytes_per_line + x * 4);
  const TColor c = {(uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v};
  return c;
}

/* A form pixel of a grab: its top-left screen pixel. */
static TColor At(const XImage* image, int x, int y) {
  return Physical(image, x * gScale, y * gScale);
}

static int Same(TColor a, TColor b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

static int Count(Probe* p, Rect r, TColor c) {
  const XImage* image = Grab(p, r);
  int n = 0;
  for (int y = 0; y < r.h; ++y) {
    for (int x = 0; x < r.w; ++x)
      n += Same(At(image, x, y), c);
  }
  return n;
}

/* The field's top row that a column shows, -1 for the stored layout, -2 for
 * anything else. */
static int ColumnLayout(Probe* p, int x) {
  const Rect column = {x, 0, 1, kHeight};
  const XImage* image = Grab(p, column);
  int y = 0;
  while (y < kHeight && Same(At(image, 0, y), kBlack))
    ++y;
  const int top = y;
  while (y < kHeight && Same(At(image, 0, y), kAqua))
    ++y;
  const int aqua = y - top;
  while (y < kHeight && Same(At(image, 0, y), kBlack))
    ++y;
  if (y == kHeight && aqua == kFieldHeight)
    return top;
  if (top == 140 && aqua == 164 && y == 444 && Same(At(image, 0, 444), kAqua) &&
      Same(At(image, 0, 445), kAqua))
    return -1;
  return -2;
}

/* A correct frame: the same complete layout, stored or played, down three
 * columns clear of every label, and rows 140..152 aqua across. */
static int ShowsLayout(Probe* p) {
  const int first = ColumnLayout(p, 4);
  if (first == -2 || ColumnLayout(p, 300) != first || ColumnLayout(p, 686) != first)
    return 0;
  const Rect always = {0, 140, kWidth, 13};
  return Count(p, always, kAqua) == always.w * always.h;
}

static void MoveTo(Probe* p, int x, int y) {
  XTestFakeMotionEvent(p->display, DefaultScreen(p->display), gLeft + x * gScale, gTop + y * gScale,
                       CurrentTime);
  XSync(p->display, False);
}

/* On the root window near its corner, away from the window. */
static void Park(Probe* p) {
  XTestFakeMotionEvent(p->display, DefaultScreen(p->display), 20, 20, CurrentTime);
  XSync(p->display, False);
}

static void Button(Probe* p, int down) {
  XTestFakeButtonEvent(p->display, Button1, down ? True : False, CurrentTime);
  XSync(p->display, False);
}

static void ClickAt(Probe* p, int x, int y) {
  MoveTo(p, x, y);
  Button(p, 1);
  Button(p, 0);
}

typedef enum { kBanner, kNoBanner, kAbout, kNoAbout, kShown } State;

static int Holds(Probe* p, State s) {
  switch (s) {
    case kBanner:
      return Count(p, kBannerStrip, kRed) > 0;
    case kNoBanner:
      return Count(p, kBannerStrip, kRed) == 0;
    case kAbout:
      return Count(p, kAboutSpot, kNavy) == kAboutSpot.w * kAboutSpot.h;
    case kNoAbout:
      return Count(p, kAboutSpot, kNavy) == 0;
    case kShown:
      return ShowsLayout(p);
  }
  return 0;
}

/* Polls until the state shows; the time it was seen, or -1 on timeout. */
static int64_t Await(Probe* p, State s, int64_t timeoutUs, int64_t pollUs) {
  const int64_t until = NowMicros() + timeoutUs;
  for (;;) {
    const int64_t before = NowMicros();
    if (Holds(p, s))
      return (before + NowMicros()) / 2;
    if (before > until)
      return -1;
    SleepMicros(pollUs);
  }
}

static State StateNamed(const char* name) {
  static const struct {
    const char* name;
    State state;
  } kNames[] = {{"banner", kBanner},
                {"nobanner", kNoBanner},
                {"about", kAbout},
                {"noabout", kNoAbout},
                {"shown", kShown}};
  for (size_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i) {
    if (strcmp(name, kNames[i].name) == 0)
      return kNames[i].state;
  }
  Fail("unknown state");
  return kShown;
}

/* Starts the program, prints how long its first correct frame took, and ends it. */
static int Dump(Probe* p, const char* path);

/* Starts the program, prints how long its first correct frame took (and
 * writes that frame to `dump` when given), and ends it. */
static int FirstFrame(Probe* p, int64_t timeoutUs, const char* dump, char** argv) {
  Park(p);
  pid_t pid = 0;
  const int64_t start = NowMicros();
  if (posix_spawn(&pid, argv[0], NULL, NULL, argv, environ) != 0)
    Fail("cannot start the program");
  const int64_t seen = Await(p, kShown, timeoutUs, 100);
  if (seen < 0)
    printf("first_frame_us timeout\n");
  else
    printf("first_frame_us %lld\n", (long long)(seen - start));
  if (seen >= 0 && dump != NULL && Dump(p, dump) != 0)
    Fail("cannot write the picture");
  fflush(stdout);
  kill(pid, SIGTERM);
  for (int i = 0; i < 200 && waitpid(pid, NULL, WNOHANG) == 0; ++i)
    SleepMicros(10000);
  if (waitpid(pid, NULL, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
  }
  return seen < 0;
}

/* Records every change of the clock's area: each is a tick on screen. */
static int Ticks(Probe* p, double seconds) {
  const int64_t until = NowMicros() + (int64_t)(seconds * 1e6);
  static uint32_t previous[40 * 16];
  int havePrevious = 0;
  while (NowMicros() < until) {
    const int64_t before = NowMicros();
    const XImage* image = Grab(p, kClockArea);
    const int64_t at = (before + NowMicros()) / 2;
    int changed = 0;
    for (int y = 0; y < kClockArea.h; ++y) {
      for (int x = 0; x < kClockArea.w; ++x) {
        const TColor c = At(image, x, y);
        const uint32_t v = (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b;
        uint32_t* old = &previous[y * kClockArea.w + x];
        changed |= *old != v;
        *old = v;
      }
    }
    if (changed && havePrevious)
      printf("tick_us %lld\n", (long long)at);
    havePrevious = 1;
    SleepMicros(200);
  }
  return 0;
}

/* One trial: a new game, a moment of play at a random phase of the timers,
 * then one movement onto a band and the time until the banner's pixels show. */
static int BannerLatency(Probe* p, int trials, unsigned seed) {
  srand(seed);
  int failed = 0;
  /* The click before this run's first may have been at the same place. */
  SleepMicros(600000);
  for (int i = 0; i < trials; ++i) {
    /* Each click lands far from the one before: two close together in time and
     * place would make a double click, which starts no new game. */
    ClickAt(p, kOnFieldX + (i + 1) % 4 * 180, kOnFieldY);
    if (Await(p, kNoBanner, 3000000, 200) < 0)
      Fail("the banner did not go at a click on the field");
    SleepMicros(rand() % 200000);
    const int64_t moved = NowMicros();
    MoveTo(p, kOnBandX, kOnBandY);
    const int64_t seen = Await(p, kBanner, 3000000, 20);
    if (seen < 0) {
      printf("banner_us timeout\n");
      ++failed;
    } else {
      printf("banner_us %lld\n", (long long)(seen - moved));
    }
  }
  return failed == trials && trials > 0;
}

/* Movements along a row that is the field in every layout, evenly spread. */
static int Moves(Probe* p, int n, double seconds) {
  const int64_t start = NowMicros();
  for (int i = 0; i < n; ++i) {
    MoveTo(p, 100 + (i * 37) % 500, kOnFieldY + i % 2);
    SleepMicros(start + (int64_t)(seconds * 1e6) * (i + 1) / n - NowMicros());
  }
  return 0;
}

static int Random(int below) {
  return rand() % below;
}

/* Anywhere on the screen around the window, the window itself more often. */
static void RandomMove(Probe* p) {
  if (Random(10) == 0)
    MoveTo(p, (Random(1280) - gLeft) / gScale, (Random(1024) - gTop) / gScale);
  else
    MoveTo(p, Random(kWidth + 20) - 10, Random(kHeight + 20) - 10);
}

/* A click anywhere but on the close mark "X", which would end the program. */
static void RandomClick(Probe* p, int times) {
  int x = 0, y = 0;
  do {
    x = Random(kWidth);
    y = Random(kHeight);
  } while (x >= 660 && y < 40);
  MoveTo(p, x, y);
  for (int i = 0; i < times; ++i) {
    Button(p, 1);
    Button(p, 0);
  }
}

static void Wander(Probe* p, int moves) {
  for (int i = 0; i < moves; ++i) {
    RandomMove(p);
    SleepMicros(1000);
  }
}

/* Everything a restless player does, at random, for a while: moves everywhere,
 * inside and outside, clicks and double clicks, drags, the about screen opened
 * and closed, games lost and left to grow, restarts. */
static int Storm(Probe* p, double seconds, unsigned seed) {
  srand(seed);
  const int64_t until = NowMicros() + (int64_t)(seconds * 1e6);
  long actions = 0;
  while (NowMicros() < until) {
    const int pick = Random(100);
    if (pick < 50) {
      Wander(p, 50);
    } else if (pick < 60) {
      RandomClick(p, 1);
    } else if (pick < 65) {
      RandomClick(p, 2);
    } else if (pick < 70) {
      MoveTo(p, kOnFieldX, kOnFieldY);
      Button(p, 1);
      Wander(p, 20);
      Button(p, 0);
    } else if (pick < 78) {
      ClickAt(p, kOnClockX, kOnClockY);
      Wander(p, 30);
      ClickAt(p, kOnCloseX, kOnCloseY);
    } else if (pick < 88) {
      ClickAt(p, kOnFieldX, kOnFieldY);
      SleepMicros(Random(3000) * 1000);
    } else {
      /* Lost, hovering the banner now and then, long enough to grow at times. */
      MoveTo(p, kOnBandX, kOnBandY);
      const int64_t end = NowMicros() + Random(3800) * 1000;
      while (NowMicros() < end) {
        MoveTo(p, Random(2) ? 350 : kOnBandX, Random(2) ? 220 : kOnBandY);
        SleepMicros(100000);
      }
    }
    ++actions;
  }
  /* Ends in a new game, the pointer resting on the field: leaving the window
   * would move it, as SDL reports the leave as a movement to the nearest edge. */
  SleepMicros(600000);
  ClickAt(p, kOnCloseX, kOnCloseY);
  SleepMicros(600000);
  ClickAt(p, kOnFieldX, kOnFieldY);
  printf("storm_actions %ld\n", actions);
  return 0;
}

/* Movements at full rate along the field's rows, where they never lose, until
 * the clock passes `until`; how many were sent. */
static long MoveAlongTheField(Probe* p, int64_t until) {
  const int screen = DefaultScreen(p->display);
  long moves = 0;
  while (NowMicros() < until) {
    for (int i = 0; i < 256; ++i, ++moves)
      XTestFakeMotionEvent(p->display, screen, gLeft + (100 + (int)(moves * 37 % 500)) * gScale,
                           gTop + (kOnFieldY + (int)(moves % 2)) * gScale, CurrentTime);
    XFlush(p->display);
  }
  return moves;
}

/* A flood: movements along the field's rows as fast as the server takes them,
 * for a while, as a client sending XTest movements in a tight loop makes one;
 * then one movement onto a band and the time from the flood's end (the server
 * has handled all of it) until the banner shows, or timeout. */
static int Flood(Probe* p, double seconds, int64_t answerTimeoutUs) {
  const int64_t start = NowMicros();
  const int64_t until = start + (int64_t)(seconds * 1e6);
  const long moves = MoveAlongTheField(p, until);
  XSync(p->display, False);
  const int64_t ended = NowMicros();
  printf("flood_moves %ld\nflood_us %lld\n", moves, (long long)(ended - start));
  MoveTo(p, kOnBandX, kOnBandY);
  const int64_t seen = Await(p, kBanner, answerTimeoutUs, 200);
  if (seen < 0)
    printf("answer_us timeout\n");
  else
    printf("answer_us %lld\n", (long long)(seen - ended));
  return 0;
}

/* A flood while the program is stopped, as a machine too busy to run it leaves
 * it: SIGSTOP, movements along the field's rows for a while, the last one onto a
 * band, then SIGCONT and the time until the banner shows (or timeout). The
 * server keeps all of it meanwhile and hands it over at once, so this times how
 * fast the program judges a backlog. */
static int StalledFlood(Probe* p, double seconds, pid_t pid, int64_t answerTimeoutUs) {
  if (kill(pid, SIGSTOP) != 0)
    Fail("cannot stop the program");
  const int64_t until = NowMicros() + (int64_t)(seconds * 1e6);
  const long moves = MoveAlongTheField(p, until);
  MoveTo(p, kOnBandX, kOnBandY);
  const int64_t resumed = NowMicros();
  kill(pid, SIGCONT);
  printf("stalled_moves %ld\n", moves + 1);
  const int64_t seen = Await(p, kBanner, answerTimeoutUs, 200);
  if (seen < 0)
    printf("stalled_answer_us timeout\n");
  else
    printf("stalled_answer_us %lld\n", (long long)(seen - resumed));
  return 0;
}

static const Rect kWhole = {0, 0, kWidth, kHeight};

/* A grab of the whole client area, every screen pixel, as a PPM file. */
static int WriteImage(const XImage* image, const char* path) {
  FILE* out = fopen(path, "wb");
  if (out == NULL)
    Fail("cannot write the picture");
  const int w = kWidth * gScale, h = kHeight * gScale;
  fprintf(out, "P6\n%d %d\n255\n", w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const TColor c = Physical(image, x, y);
      fputc(c.r, out);
      fputc(c.g, out);
      fputc(c.b, out);
    }
  }
  return fclose(out) != 0;
}

/* The client area as a PPM file, to look at what the probe saw. */
static int Dump(Probe* p, const char* path) {
  return WriteImage(Grab(p, kWhole), path);
}

static size_t GrabBytes(void) {
  return (size_t)kWidth * kHeight * 4 * (size_t)(gScale * gScale);
}

/* Waits until the client area stays the same over 300 ms, then writes it. */
static int Settle(Probe* p, const char* path, int64_t timeoutUs) {
  static char* previous;
  if (previous == NULL && (previous = malloc(GrabBytes())) == NULL)
    Fail("out of memory");
  const int64_t until = NowMicros() + timeoutUs;
  int64_t sameSince = -1;
  memcpy(previous, Grab(p, kWhole)->data, GrabBytes());
  while (NowMicros() < until) {
    SleepMicros(20000);
    const XImage* image = Grab(p, kWhole);
    if (memcmp(previous, image->data, GrabBytes()) != 0) {
      memcpy(previous, image->data, GrabBytes());
      sameSince = -1;
      continue;
    }
    if (sameSince < 0)
      sameSince = NowMicros();
    else if (NowMicros() - sameSince >= 300000)
      return WriteImage(image, path);
  }
  fprintf(stderr, "probe: the window did not settle\n");
  return 1;
}

/* Writes every different frame that shows the bands over a while as
 * DIR/NNNN.ppm. */
static int Record(Probe* p, double seconds, const char* dir) {
  char* previous = calloc(1, GrabBytes());
  if (previous == NULL)
    Fail("out of memory");
  const int64_t until = NowMicros() + (int64_t)(seconds * 1e6);
  int written = 0;
  while (NowMicros() < until) {
    /* The bands' columns by the edges, clear of the banner. */
    const int layout = ColumnLayout(p, 4);
    if (layout == -2 || ColumnLayout(p, 686) != layout) {
      SleepMicros(1000);
      continue;
    }
    const XImage* image = Grab(p, kWhole);
    if (memcmp(previous, image->data, GrabBytes()) != 0) {
      memcpy(previous, image->data, GrabBytes());
      char path[4096];
      snprintf(path, sizeof path, "%s/%04d.ppm", dir, written++);
      if (WriteImage(image, path) != 0)
        Fail("cannot write the picture");
    }
    SleepMicros(1000);
  }
  free(previous);
  printf("frames %d\n", written);
  return 0;
}

/* Finds the client area on the screen: the aqua's bounding box is the form's
 * width, and its top is where the bands begin above that, so what lies around
 * the window must be neither aqua nor black (as weston's background is; an
 * Xvfb's root is black in places). Prints its origin once it shows a correct
 * frame. */
static int Locate(Probe* p, int64_t timeoutUs) {
  const int screen = DefaultScreen(p->display);
  const int w = DisplayWidth(p->display, screen), h = DisplayHeight(p->display, screen);
  const int64_t until = NowMicros() + timeoutUs;
  const TColor aqua = kAqua;
  while (NowMicros() < until) {
    XImage* image =
        XGetImage(p->display, p->root, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (image == NULL)
      Fail("cannot read the screen");
    int left = w, right = -1, top = h;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (Same(Physical(image, x, y), aqua)) {
          left = x < left ? x : left;
          right = x > right ? x : right;
          top = y < top ? y : top;
        }
      }
    }
    if (right - left + 1 == kWidth * gScale) {
      while (top > 0 && (Same(Physical(image, left + 4 * gScale, top - 1), kBlack) ||
                         Same(Physical(image, left + 4 * gScale, top - 1), aqua)))
        --top;
      gLeft = left;
      gTop = top;
      if (top + kHeight * gScale <= h && ShowsLayout(p)) {
        XDestroyImage(image);
        printf("origin %d %d\n", left, top);
        return 0;
      }
    }
    XDestroyImage(image);
    SleepMicros(50000);
  }
  fprintf(stderr, "probe: no window found on the screen\n");
  return 1;
}

static void Usage(void) {
  fprintf(stderr,
          "usage: probe [--origin X,Y] [--scale N] COMMAND...\n"
          "       probe first-frame TIMEOUT_MS PROGRAM [ARGS...]\n"
          "       probe first-dump TIMEOUT_MS FILE.ppm PROGRAM [ARGS...]\n"
          "       probe locate TIMEOUT_MS | settle FILE.ppm TIMEOUT_MS | record SECONDS DIR\n"
          "       probe wait STATE TIMEOUT_MS   (shown, banner, nobanner, about, noabout)\n"
          "       probe park | move X Y | click X Y | lose | restart | about | close-about\n"
          "       probe ticks SECONDS | banner-latency TRIALS SEED | moves N SECONDS\n"
          "       probe storm SECONDS SEED | flood SECONDS ANSWER_TIMEOUT_MS | dump FILE.ppm\n"
          "       probe stalled-flood SECONDS PID ANSWER_TIMEOUT_MS\n");
  exit(2);
}

static int Expect(Probe* p, State s, const char* what) {
  const int64_t seen = Await(p, s, 5000000, 500);
  if (seen < 0) {
    fprintf(stderr, "probe: %s did not show\n", what);
    return 1;
  }
  printf("seen_us %lld\n", (long long)seen);
  return 0;
}

int main(int argc, char** argv) {
  while (argc >= 3 && strncmp(argv[1], "--", 2) == 0) {
    if (strcmp(argv[1], "--origin") == 0 && sscanf(argv[2], "%d,%d", &gLeft, &gTop) == 2) {
    } else if (strcmp(argv[1], "--scale") == 0 && (gScale = atoi(argv[2])) >= 1) {
    } else {
      Usage();
    }
    argc -= 2;
    argv += 2;
  }
  if (argc < 2)
    Usage();
  const char* command = argv[1];
  Probe p = {0};
  Open(&p);
  int status = 0;
  if (strcmp(command, "first-frame") == 0 && argc >= 4) {
    status = FirstFrame(&p, atoll(argv[2]) * 1000, NULL, argv + 3);
  } else if (strcmp(command, "first-dump") == 0 && argc >= 5) {
    status = FirstFrame(&p, atoll(argv[2]) * 1000, argv[3], argv + 4);
  } else if (strcmp(command, "locate") == 0 && argc == 3) {
    status = Locate(&p, atoll(argv[2]) * 1000);
  } else if (strcmp(command, "settle") == 0 && argc == 4) {
    status = Settle(&p, argv[2], atoll(argv[3]) * 1000);
  } else if (strcmp(command, "record") == 0 && argc == 4) {
    status = Record(&p, atof(argv[2]), argv[3]);
  } else if (strcmp(command, "wait") == 0 && argc == 4) {
    const int64_t seen = Await(&p, StateNamed(argv[2]), atoll(argv[3]) * 1000, 500);
    printf("seen_us %lld\n", (long long)seen);
    status = seen < 0;
  } else if (strcmp(command, "park") == 0) {
    Park(&p);
  } else if (strcmp(command, "move") == 0 && argc == 4) {
    MoveTo(&p, atoi(argv[2]), atoi(argv[3]));
  } else if (strcmp(command, "click") == 0 && argc == 4) {
    ClickAt(&p, atoi(argv[2]), atoi(argv[3]));
  } else if (strcmp(command, "lose") == 0) {
    MoveTo(&p, kOnBandX, kOnBandY);
    status = Expect(&p, kBanner, "the banner");
  } else if (strcmp(command, "restart") == 0) {
    ClickAt(&p, kOnFieldX, kOnFieldY);
    status = Expect(&p, kNoBanner, "a new game");
  } else if (strcmp(command, "about") == 0) {
    ClickAt(&p, kOnClockX, kOnClockY);
    status = Expect(&p, kAbout, "the about screen");
  } else if (strcmp(command, "close-about") == 0) {
    ClickAt(&p, kOnCloseX, kOnCloseY);
    status = Expect(&p, kNoAbout, "the game under the about screen");
  } else if (strcmp(command, "ticks") == 0 && argc == 3) {
    status = Ticks(&p, atof(argv[2]));
  } else if (strcmp(command, "banner-latency") == 0 && argc == 4) {
    status = BannerLatency(&p, atoi(argv[2]), (unsigned)atoi(argv[3]));
  } else if (strcmp(command, "moves") == 0 && argc == 4) {
    status = Moves(&p, atoi(argv[2]), atof(argv[3]));
  } else if (strcmp(command, "dump") == 0 && argc == 3) {
    status = Dump(&p, argv[2]);
  } else if (strcmp(command, "flood") == 0 && argc == 4) {
    status = Flood(&p, atof(argv[2]), atoll(argv[3]) * 1000);
  } else if (strcmp(command, "stalled-flood") == 0 && argc == 5) {
    status = StalledFlood(&p, atof(argv[2]), (pid_t)atoi(argv[3]), atoll(argv[4]) * 1000);
  } else if (strcmp(command, "storm") == 0 && argc == 4) {
    status = Storm(&p, atof(argv[2]), (unsigned)atoi(argv[3]));
  } else {
    Usage();
  }
  fflush(stdout);
  Close(&p);
  return status;
}
