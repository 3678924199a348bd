/* The floor: the leanest plausible SDL2 program for the game's job, the lower
 * bound the benchmark holds the game against. Same window, hints, timers and
 * pixels: the bands, the field, the texts in the same faces and sizes, the
 * hover colours and the about screen. Each text is rasterised once, when it is
 * first shown, and blitted from then on; the clock while playing is composed
 * from digit images, made when its second text comes. Only what changed is
 * drawn and pushed.
 *
 *     floor SERIF.ttf SANS.ttf
 *
 * The two faces are the ones the game chooses for its serif and sans families
 * (bench/run asks fontconfig). GDK_SCALE sets a whole scale factor on X11. Under
 * SDL's Wayland driver the frame goes through wl_shm buffers of its own, as SDL
 * 2.26 has no software window surface there. */
#define _GNU_SOURCE
#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <ft2build.h>
#include FT_FREETYPE_H

enum {
  kWidth = 688,
  kHeight = 446,
  kFieldLeft = 8,
  kFieldWidth = 673,
  kFieldHeight = 153,
  kBandWidth = 689,
  kLostPosition = 140,
  kMaxDamage = 8,
  kClockPoints = 8,
  kClockGrownPoints = 72,
  kTexts = 24,
};

static const SDL_Rect kWhole = {0, 0, kWidth, kHeight};
static const SDL_Rect kAboutPanel = {0, 0, kBandWidth, 449};
static const SDL_Rect kShape = {608, 8, 73, 73};

static const SDL_Color kAqua = {0, 255, 255, 255};
static const SDL_Color kBlack = {0, 0, 0, 255};
static const SDL_Color kNavy = {0, 0, 128, 255};
static const SDL_Color kLime = {0, 255, 0, 255};
static const SDL_Color kGray = {128, 128, 128, 255};
static const SDL_Color kSilver = {192, 192, 192, 255};
static const SDL_Color kBlue = {0, 0, 255, 255};
static const SDL_Color kRed = {255, 0, 0, 255};
static const SDL_Color kWhite = {255, 255, 255, 255};

enum { kSerif, kSans };

/* What the pointer can be over, topmost first where they overlap. */
typedef enum {
  kNowhere,
  kForm,
  kTopBand,
  kField,
  kBottomBand,
  kAbout,
  kClock,
  kCloseMark,
  kBest,
  kHeading,
  kBanner,
  kShapeTarget,
  kTee,
} Target;

typedef struct {
  int face, points;
  SDL_Color color;
  char text[32];
  SDL_Surface* image;
} Text;

/* A text of the about screen: in the panel, in its face, size and colour. */
typedef struct {
  int x, y, points;
  SDL_Color color;
  const char* text;
} AboutLabel;

static const AboutLabel kAboutLabels[] = {
    {16, 328, 36, {255, 255, 0, 255}, "Сделано командой игры"},
    {224, 384, 36, {255, 255, 0, 255}, "2025–2026"},
    {168, 8, 36, {255, 0, 0, 255}, "Игра \"Зыбуля\""},
    {72, 112, 36, {0, 128, 0, 255}, "Цель: Как можно дольше"},
    {200, 160, 36, {0, 128, 0, 255}, "держать курсор"},
    {200, 216, 36, {0, 128, 0, 255}, "на голубом поле."},
};

typedef struct {
  int64_t start;  /* microseconds */
  int64_t period; /* microseconds */
  int64_t n;      /* the next tick is due at start + n * period */
  int on;
} Timer;

/* The clock's digits and colon at the playing size, each as SDL_ttf renders it
 * alone, with its advance and each pair's kerning in 1/64 pixels: a clock text
 * is these side by side, each at the pen's whole pixel, as SDL_ttf places them. */
typedef struct {
  SDL_Surface* image[11];
  long advance[11];
  long kerning[11][11];
} Digits;

typedef struct WaylandBuffer WaylandBuffer;

enum { kOpenSizes = 4 };

typedef struct {
  TTF_Font* font;
  int face, pixels;
  unsigned used; /* when last asked for */
} OpenSize;

typedef struct {
  SDL_Window* window;
  int factor;
  OpenSize sizes[kOpenSizes];
  unsigned uses;
  const char* files[2];
  Text texts[kTexts];
  int textCount;
  Digits digits;
  int digitsMade;
  SDL_Surface* wholeClock; /* the clock rasterised whole: the first text, or grown */
  int wholePoints;
  char wholeText[16];
  /* Layout: top band [0, topEnd), field from fieldTop, bottom band [bottomTop, bottomEnd). */
  int topEnd, fieldTop, bottomTop, bottomEnd;
  int position; /* the slider's position, 0 before any draw changed it */
  uint32_t seed;
  int clockHigh, clockLow;
  char clockText[16];
  int clockPoints;
  char best[16];
  int banner, bannerHover, closeHover, teeHover, about;
  int running;
  Timer fieldTimer, clockTimer, growthTimer;
  /* The pointer: where it is (inside flags whether it is known), the holder of
   * the capture, what the last movement went to, what is hovered. */
  int pointerX, pointerY, pointerInside;
  Target captured, lastMoved, hovered;
  int clickArmed;
  SDL_Rect damage[kMaxDamage];
  int damageCount;
  /* Wayland only. */
  struct wl_display* display;
  struct wl_surface* surface;
  struct wl_event_queue* queue;
  struct wl_shm* shm;
  SDL_Surface* frame;
  WaylandBuffer* buffers[3];
  int bufferCount;
} Floor;

static int64_t NowMicros(void) {
  const Uint64 count = SDL_GetPerformanceCounter();
  const Uint64 rate = SDL_GetPerformanceFrequency();
  return (int64_t)(count / rate * 1000000u + count % rate * 1000000u / rate);
}

static void Die(const char* what) {
  fprintf(stderr, "floor: %s: %s\n", what, SDL_GetError());
  exit(1);
}

/* Points to pixels at 96 per inch, halves away from zero. */
static int Pixels(int points) {
  return (2 * points * 96 + 72) / 144;
}

static int Inside(const SDL_Rect* r, int x, int y) {
  const SDL_Point p = {x, y};
  return SDL_PointInRect(&p, r);
}

static int SameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

/* ---------------------------------------------------------------- texts */

/* A few sizes stay open; the least recently used one makes room. */
static TTF_Font* OpenFace(Floor* f, int face, int points) {
  const int pixels = Pixels(points) * f->factor;
  OpenSize* slot = &f->sizes[0];
  for (int i = 0; i < kOpenSizes; ++i) {
    OpenSize* o = &f->sizes[i];
    if (o->font != NULL && o->face == face && o->pixels == pixels) {
      o->used = ++f->uses;
      return o->font;
    }
    if (o->font == NULL || (slot->font != NULL && o->used < slot->used))
      slot = o;
  }
  if (slot->font != NULL)
    TTF_CloseFont(slot->font);
  slot->font = TTF_OpenFont(f->files[face], pixels);
  if (slot->font == NULL)
    Die(f->files[face]);
  slot->face = face;
  slot->pixels = pixels;
  slot->used = ++f->uses;
  return slot->font;
}

static SDL_Surface* Render(Floor* f, int face, int points, SDL_Color color, const char* text) {
  SDL_Surface* image = TTF_RenderUTF8_Blended(OpenFace(f, face, points), text, color);
  if (image == NULL)
    Die(text);
  SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_BLEND);
  return image;
}

/* The text's image, rasterised the first time it is asked for. */
static SDL_Surface* TextImage(Floor* f, int face, int points, SDL_Color color, const char* text) {
  for (int i = 0; i < f->textCount; ++i) {
    const Text* t = &f->texts[i];
    if (t->face == face && t->points == points && SameColor(t->color, color) &&
        strcmp(t->text, text) == 0)
      return t->image;
  }
  /* Only the best result brings new texts; the oldest of them makes room. */
  if (f->textCount == kTexts) {
    SDL_FreeSurface(f->texts[kTexts - 1].image);
    --f->textCount;
  }
  Text* t = &f->texts[f->textCount++];
  t->face = face;
  t->points = points;
  t->color = color;
  SDL_strlcpy(t->text, text, sizeof t->text);
  t->image = Render(f, face, points, color, text);
  return t->image;
}

static int DigitIndex(char c) {
  return c == ':' ? 10 : c - '0';
}

static char DigitChar(int i) {
  return i == 10 ? ':' : (char)('0' + i);
}

/* The kerning the shaper applies is fractional; SDL_ttf offers it only rounded
 * to whole pixels, so it is read from the face once, at the same size. */
static void ReadKerning(Floor* f, int pixels) {
  FT_Library library = NULL;
  FT_Face face = NULL;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, f->files[kSerif], 0, &face) != 0 ||
      FT_Set_Char_Size(face, 0, pixels * 64, 0, 0) != 0) {
    fprintf(stderr, "floor: cannot read the kerning of %s\n", f->files[kSerif]);
    exit(1);
  }
  for (int a = 0; a < 11; ++a) {
    for (int b = 0; b < 11; ++b) {
      FT_Vector v = {0, 0};
      FT_Get_Kerning(face, FT_Get_Char_Index(face, (FT_ULong)DigitChar(a)),
                     FT_Get_Char_Index(face, (FT_ULong)DigitChar(b)), FT_KERNING_UNFITTED, &v);
      f->digits.kerning[a][b] = v.x;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

static void MakeDigits(Floor* f) {
  TTF_Font* font = OpenFace(f, kSerif, kClockPoints);
  for (int i = 0; i < 11; ++i) {
    const char text[2] = {DigitChar(i), 0};
    int advance = 0;
    f->digits.image[i] = Render(f, kSerif, kClockPoints, kLime, text);
    if (TTF_GlyphMetrics32(font, (Uint32)text[0], NULL, NULL, NULL, NULL, &advance) != 0)
      Die("digit metrics");
    f->digits.advance[i] = 64L * advance;
  }
  ReadKerning(f, Pixels(kClockPoints) * f->factor);
  f->digitsMade = 1;
}

/* Where each character of a clock text goes, in target pixels from the text's
 * left; returns the text's width. */
static int ComposedLayout(const Floor* f, const char* text, int* x, int* height) {
  long pen = 0;
  int right = 0;
  *height = 0;
  for (int i = 0; text[i]; ++i) {
    const int k = DigitIndex(text[i]);
    if (i > 0)
      pen += f->digits.kerning[DigitIndex(text[i - 1])][k];
    x[i] = (int)(pen >> 6);
    right = SDL_max(right, x[i] + f->digits.image[k]->w);
    *height = SDL_max(*height, f->digits.image[k]->h);
    pen += f->digits.advance[k];
  }
  return SDL_max(right, (int)(pen >> 6));
}

/* A clock text's extent at the playing size, in target pixels. */
static SDL_Rect ComposedExtent(const Floor* f, const char* text) {
  int x[16];
  int height = 0;
  const int width = ComposedLayout(f, text, x, &height);
  const SDL_Rect r = {0, 0, width, height};
  return r;
}

/* ---------------------------------------------------------------- layout */

static SDL_Rect Scaled(const Floor* f, SDL_Rect r) {
  const SDL_Rect s = {r.x * f->factor, r.y * f->factor, r.w * f->factor, r.h * f->factor};
  return s;
}

/* A text's rectangle in form pixels, at x, y: its image's extent, rounded up. */
static SDL_Rect TextRect(const Floor* f, int x, int y, int w, int h) {
  const SDL_Rect r = {x, y, (w + f->factor - 1) / f->factor, (h + f->factor - 1) / f->factor};
  return r;
}

static SDL_Rect TopBand(const Floor* f) {
  const SDL_Rect r = {0, 0, kBandWidth, f->topEnd};
  return r;
}

static SDL_Rect FieldRect(const Floor* f) {
  const SDL_Rect r = {kFieldLeft, f->fieldTop, kFieldWidth, kFieldHeight};
  return r;
}

static SDL_Rect BottomBand(const Floor* f) {
  const SDL_Rect r = {0, f->bottomTop, kBandWidth, f->bottomEnd - f->bottomTop};
  return r;
}

/* The clock's image when it is rasterised whole, NULL when it is composed: the
 * first text is drawn whole, and the digits are made when a second comes, off
 * the way to the first frame. */
static SDL_Surface* ClockImage(Floor* f) {
  if (f->clockPoints == kClockPoints && !f->digitsMade && strcmp(f->clockText, "0:00") != 0)
    MakeDigits(f);
  if (f->clockPoints == kClockPoints && f->digitsMade)
    return NULL;
  if (f->wholeClock == NULL || f->wholePoints != f->clockPoints ||
      strcmp(f->wholeText, f->clockText) != 0) {
    SDL_FreeSurface(f->wholeClock);
    f->wholeClock = Render(f, kSerif, f->clockPoints, kLime, f->clockText);
    f->wholePoints = f->clockPoints;
    SDL_strlcpy(f->wholeText, f->clockText, sizeof f->wholeText);
  }
  return f->wholeClock;
}

static SDL_Rect ClockRect(Floor* f) {
  const SDL_Surface* image = ClockImage(f);
  if (image != NULL)
    return TextRect(f, 12, 7, image->w, image->h);
  const SDL_Rect extent = ComposedExtent(f, f->clockText);
  return TextRect(f, 12, 7, extent.w, extent.h);
}

static SDL_Surface* CloseImage(Floor* f) {
  return TextImage(f, kSans, 12, f->closeHover ? kSilver : kGray, "X");
}

static SDL_Surface* BestImage(Floor* f) {
  return TextImage(f, kSans, 14, kLime, f->best);
}

static SDL_Surface* HeadingImage(Floor* f) {
  return TextImage(f, kSans, 14, kBlue, "Лучший Результат");
}

static SDL_Surface* BannerImage(Floor* f) {
  return TextImage(f, kSerif, 72, kRed, f->bannerHover ? "Ещё Раз ?!?" : "ПРОИГРАЛ");
}

static SDL_Surface* TeeImage(Floor* f) {
  return TextImage(f, kSerif, 48, f->teeHover ? kBlack : kSilver, "Т");
}

static SDL_Rect ImageRect(const Floor* f, int x, int y, const SDL_Surface* image) {
  return TextRect(f, x, y, image->w, image->h);
}

static SDL_Rect BannerRect(Floor* f) {
  return ImageRect(f, kFieldLeft + 96, f->fieldTop + 24, BannerImage(f));
}

static SDL_Rect CloseRect(Floor* f) {
  return ImageRect(f, 672, 8, CloseImage(f));
}

static SDL_Rect BestRect(Floor* f) {
  return ImageRect(f, 612, 7, BestImage(f));
}

static SDL_Rect HeadingRect(Floor* f) {
  return ImageRect(f, 432, 8, HeadingImage(f));
}

static SDL_Rect TeeRect(Floor* f) {
  return ImageRect(f, 624, 8, TeeImage(f));
}

/* ---------------------------------------------------------------- damage */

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

/* ---------------------------------------------------------------- painting */

static Uint32 Mapped(SDL_Surface* s, SDL_Color c) {
  return SDL_MapRGB(s->format, c.r, c.g, c.b);
}

static void Fill(const Floor* f, SDL_Surface* s, SDL_Rect r, SDL_Color c) {
  const SDL_Rect target = Scaled(f, r);
  SDL_FillRect(s, &target, Mapped(s, c));
}

static void ClipTo(const Floor* f, SDL_Surface* s, SDL_Rect r) {
  const SDL_Rect target = Scaled(f, r);
  SDL_SetClipRect(s, &target);
}

/* A label: its rectangle in the parent's colour unless it is transparent, then
 * its text, all within clip (the parent's part of the damage). */
static void PaintText(const Floor* f, SDL_Surface* s, SDL_Rect rect, SDL_Rect clip,
                      SDL_Color parent, int transparent, SDL_Surface* image) {
  SDL_Rect inside;
  if (!SDL_IntersectRect(&rect, &clip, &inside))
    return;
  ClipTo(f, s, inside);
  if (!transparent)
    Fill(f, s, rect, parent);
  SDL_Rect at = {rect.x * f->factor, rect.y * f->factor, image->w, image->h};
  SDL_BlitSurface(image, NULL, s, &at);
}

static void PaintClock(Floor* f, SDL_Surface* s, SDL_Rect clip) {
  const SDL_Rect rect = ClockRect(f);
  SDL_Surface* image = ClockImage(f);
  if (image != NULL) {
    PaintText(f, s, rect, clip, kBlack, 0, image);
    return;
  }
  SDL_Rect inside;
  if (!SDL_IntersectRect(&rect, &clip, &inside))
    return;
  ClipTo(f, s, inside);
  Fill(f, s, rect, kBlack);
  int x[16];
  int height = 0;
  ComposedLayout(f, f->clockText, x, &height);
  for (int i = 0; f->clockText[i]; ++i) {
    SDL_Surface* digit = f->digits.image[DigitIndex(f->clockText[i])];
    SDL_Rect at = {rect.x * f->factor + x[i], rect.y * f->factor, digit->w, digit->h};
    SDL_BlitSurface(digit, NULL, s, &at);
  }
}

/* Light along the top and left edges, dark along the bottom and right ones. */
static void RaisedBevel(const Floor* f, SDL_Surface* s, SDL_Rect r) {
  const SDL_Color light = kWhite;
  const SDL_Color dark = kGray;
  Fill(f, s, (SDL_Rect){r.x, r.y, r.w, 1}, light);
  Fill(f, s, (SDL_Rect){r.x, r.y, 1, r.h}, light);
  Fill(f, s, (SDL_Rect){r.x, r.y + r.h - 1, r.w, 1}, dark);
  Fill(f, s, (SDL_Rect){r.x + r.w - 1, r.y, 1, r.h}, dark);
}

/* The largest circle in r, white inside a black line one pixel wide, over the
 * rows of clip. Pixel centres at doubled coordinates keep the test in integers. */
static void Circle(const Floor* f, SDL_Surface* s, SDL_Rect r, SDL_Rect clip) {
  const int d = SDL_min(r.w, r.h);
  const int left = r.x + (r.w - d) / 2;
  const int top = r.y + (r.h - d) / 2;
  const int inner = SDL_max(0, d - 2);
  const int first = SDL_max(0, clip.y - top);
  const int end = SDL_min(d, clip.y + clip.h - top);
  for (int y = first; y < end; ++y) {
    const int dy = 2 * y + 1 - d;
    for (int x = 0; x < d;) {
      const int dx = 2 * x + 1 - d;
      const int distance = dx * dx + dy * dy;
      const int ink = distance > d * d ? 0 : distance > inner * inner ? 2 : 1;
      int stop = x + 1;
      for (; stop < d; ++stop) {
        const int ex = 2 * stop + 1 - d;
        const int de = ex * ex + dy * dy;
        if ((de > d * d ? 0 : de > inner * inner ? 2 : 1) != ink)
          break;
      }
      if (ink != 0)
        Fill(f, s, (SDL_Rect){left + x, top + y, stop - x, 1}, ink == 2 ? kBlack : kWhite);
      x = stop;
    }
  }
}

static void PaintAbout(Floor* f, SDL_Surface* s, SDL_Rect clip) {
  SDL_Rect inside;
  SDL_IntersectRect(&kAboutPanel, &clip, &inside);
  ClipTo(f, s, inside);
  Fill(f, s, kAboutPanel, kNavy);
  RaisedBevel(f, s, kAboutPanel);
  for (size_t i = 0; i < sizeof kAboutLabels / sizeof kAboutLabels[0]; ++i) {
    const AboutLabel* l = &kAboutLabels[i];
    SDL_Surface* image = TextImage(f, kSerif, l->points, l->color, l->text);
    PaintText(f, s, ImageRect(f, l->x, l->y, image), inside, kNavy, 0, image);
  }
  SDL_Rect shape;
  if (SDL_IntersectRect(&kShape, &inside, &shape)) {
    ClipTo(f, s, shape);
    Circle(f, s, kShape, shape);
  }
  PaintText(f, s, TeeRect(f), inside, kNavy, 1, TeeImage(f));
}

/* Everything that shows in clip, bottom first, as the form stacks it. */
static void Paint(Floor* f, SDL_Surface* s, SDL_Rect clip) {
  ClipTo(f, s, clip);
  if (f->about) {
    PaintAbout(f, s, clip);
    return;
  }
  Fill(f, s, clip, kAqua);
  SDL_Rect inside;
  const SDL_Rect top = TopBand(f);
  if (SDL_IntersectRect(&top, &clip, &inside)) {
    ClipTo(f, s, inside);
    Fill(f, s, top, kBlack);
    PaintClock(f, s, inside);
    PaintText(f, s, CloseRect(f), inside, kBlack, 0, CloseImage(f));
    PaintText(f, s, BestRect(f), inside, kBlack, 0, BestImage(f));
    PaintText(f, s, HeadingRect(f), inside, kBlack, 0, HeadingImage(f));
  }
  const SDL_Rect field = FieldRect(f);
  if (SDL_IntersectRect(&field, &clip, &inside)) {
    ClipTo(f, s, inside);
    Fill(f, s, field, kAqua);
    if (f->banner)
      PaintText(f, s, BannerRect(f), inside, kAqua, 0, BannerImage(f));
  }
  const SDL_Rect bottom = BottomBand(f);
  if (SDL_IntersectRect(&bottom, &clip, &inside)) {
    ClipTo(f, s, inside);
    Fill(f, s, bottom, kBlack);
  }
}

/* ---------------------------------------------------------------- Wayland */

/* A wl_shm buffer of the frame's size that remembers which rows it lacks. */
struct WaylandBuffer {
  struct wl_buffer* buffer;
  void* pixels;
  size_t size;
  int busy;
  uint8_t stale[kHeight];
};

static void Released(void* data, struct wl_buffer* buffer) {
  (void)buffer;
  ((WaylandBuffer*)data)->busy = 0;
}

static const struct wl_buffer_listener kBufferListener = {Released};

static void Global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)version;
  Floor* f = data;
  if (strcmp(interface, wl_shm_interface.name) == 0 && f->shm == NULL)
    f->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
}

static void GlobalRemoved(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener kRegistryListener = {Global, GlobalRemoved};

/* Buffers' events go to a queue of our own, clear of SDL's. */
static void StartWayland(Floor* f) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(f->window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
    Die("the Wayland surface");
  f->display = info.info.wl.display;
  f->surface = info.info.wl.surface;
  f->queue = wl_display_create_queue(f->display);
  struct wl_display* wrapped = wl_proxy_create_wrapper(f->display);
  wl_proxy_set_queue((struct wl_proxy*)wrapped, f->queue);
  struct wl_registry* registry = wl_display_get_registry(wrapped);
  wl_registry_add_listener(registry, &kRegistryListener, f);
  wl_display_roundtrip_queue(f->display, f->queue);
  wl_registry_destroy(registry);
  wl_proxy_wrapper_destroy(wrapped);
  if (f->shm == NULL) {
    fprintf(stderr, "floor: the compositor offers no wl_shm\n");
    exit(1);
  }
  f->frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
  if (f->frame == NULL)
    Die("the frame");
}

static WaylandBuffer* NewBuffer(Floor* f) {
  WaylandBuffer* b = calloc(1, sizeof *b);
  const int stride = kWidth * 4;
  b->size = (size_t)stride * kHeight;
  const int fd = memfd_create("floor-frame", MFD_CLOEXEC);
  if (b == NULL || fd < 0 || ftruncate(fd, (off_t)b->size) != 0)
    Die("a frame buffer");
  b->pixels = mmap(NULL, b->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (b->pixels == MAP_FAILED)
    Die("a frame buffer");
  struct wl_shm_pool* pool = wl_shm_create_pool(f->shm, fd, (int32_t)b->size);
  b->buffer = wl_shm_pool_create_buffer(pool, 0, kWidth, kHeight, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  memset(b->stale, 1, sizeof b->stale);
  wl_proxy_set_queue((struct wl_proxy*)b->buffer, f->queue);
  wl_buffer_add_listener(b->buffer, &kBufferListener, b);
  return b;
}

static WaylandBuffer* FreeBuffer(Floor* f) {
  for (int attempt = 0;; ++attempt) {
    wl_display_dispatch_queue_pending(f->display, f->queue);
    for (int i = 0; i < f->bufferCount; ++i) {
      if (!f->buffers[i]->busy)
        return f->buffers[i];
    }
    if (f->bufferCount < (attempt == 0 ? 2 : 3))
      return f->buffers[f->bufferCount++] = NewBuffer(f);
    if (wl_display_roundtrip_queue(f->display, f->queue) < 0)
      Die("the compositor");
  }
}

/* The rows that changed since a buffer last took the frame are copied into it. */
static void PresentWayland(Floor* f) {
  WaylandBuffer* b = FreeBuffer(f);
  for (int i = 0; i < f->bufferCount; ++i) {
    for (int k = 0; k < f->damageCount; ++k)
      memset(f->buffers[i]->stale + f->damage[k].y, 1, (size_t)f->damage[k].h);
  }
  for (int y = 0; y < kHeight; ++y) {
    if (b->stale[y]) {
      memcpy((char*)b->pixels + y * kWidth * 4, (char*)f->frame->pixels + y * f->frame->pitch,
             kWidth * 4);
      b->stale[y] = 0;
    }
  }
  wl_surface_attach(f->surface, b->buffer, 0, 0);
  b->busy = 1;
  for (int k = 0; k < f->damageCount; ++k) {
    const SDL_Rect* r = &f->damage[k];
    wl_surface_damage(f->surface, r->x, r->y, r->w, r->h);
  }
  wl_surface_commit(f->surface);
  wl_display_flush(f->display);
}

/* ---------------------------------------------------------------- the game */

static void SetPosition(Floor* f, int position) {
  if (position == f->position)
    return;
  f->position = position;
  const int topEnd = position, fieldTop = position, bottomTop = position + kFieldHeight;
  const int moved = f->fieldTop != fieldTop;
  if (moved && f->banner)
    Damage(f, BannerRect(f));
  DamageRows(f, f->topEnd, topEnd);
  DamageRows(f, f->fieldTop, fieldTop);
  DamageRows(f, f->fieldTop + kFieldHeight, fieldTop + kFieldHeight);
  DamageRows(f, f->bottomTop, bottomTop);
  DamageRows(f, f->bottomEnd, kHeight);
  f->topEnd = topEnd;
  f->fieldTop = fieldTop;
  f->bottomTop = bottomTop;
  f->bottomEnd = kHeight;
  if (moved && f->banner)
    Damage(f, BannerRect(f));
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

static void SetClock(Floor* f, const char* text, int points) {
  if (strcmp(text, f->clockText) == 0 && points == f->clockPoints)
    return;
  char next[sizeof f->clockText];
  SDL_strlcpy(next, text, sizeof next);
  Damage(f, ClockRect(f));
  SDL_strlcpy(f->clockText, next, sizeof f->clockText);
  f->clockPoints = points;
  Damage(f, ClockRect(f));
}

static void SetBanner(Floor* f, int shown, int hover) {
  if (f->banner)
    Damage(f, BannerRect(f));
  f->banner = shown;
  f->bannerHover = hover;
  if (f->banner)
    Damage(f, BannerRect(f));
}

static void Lose(Floor* f, int64_t now) {
  f->fieldTimer.on = 0;
  f->clockTimer.on = 0;
  if (!f->growthTimer.on)
    Start(&f->growthTimer, now);
  SetPosition(f, kLostPosition);
  if (!f->banner)
    SetBanner(f, 1, f->bannerHover);
}

/* Ranked by elapsed play: minutes first, then seconds, as numbers. */
static int Longer(const char* a, const char* b) {
  int ah = 0, al = 0, bh = 0, bl = 0;
  sscanf(a, "%d:%d", &ah, &al);
  sscanf(b, "%d:%d", &bh, &bl);
  return ah != bh ? ah > bh : al > bl;
}

static void Restart(Floor* f, int64_t now) {
  f->clockHigh = 0;
  f->clockLow = 0;
  Start(&f->fieldTimer, now);
  Start(&f->clockTimer, now);
  f->growthTimer.on = 0;
  SetClock(f, f->clockText, kClockPoints);
  SetBanner(f, 0, 0);
  if (Longer(f->clockText, f->best)) {
    Damage(f, BestRect(f));
    SDL_strlcpy(f->best, f->clockText, sizeof f->best);
    Damage(f, BestRect(f));
  }
}

static void SetAbout(Floor* f, int shown) {
  f->about = shown;
  AddDamage(f, kWhole);
}

/* The topmost thing under a point of the client area. */
static Target TargetAt(Floor* f, int x, int y) {
  if (!Inside(&kWhole, x, y))
    return kNowhere;
  if (f->about) {
    const SDL_Rect tee = TeeRect(f);
    if (Inside(&tee, x, y))
      return kTee;
    return Inside(&kShape, x, y) ? kShapeTarget : kAbout;
  }
  const SDL_Rect bottom = BottomBand(f);
  if (Inside(&bottom, x, y))
    return kBottomBand;
  const SDL_Rect field = FieldRect(f);
  if (Inside(&field, x, y)) {
    if (f->banner) {
      const SDL_Rect banner = BannerRect(f);
      if (Inside(&banner, x, y))
        return kBanner;
    }
    return kField;
  }
  const SDL_Rect top = TopBand(f);
  if (Inside(&top, x, y)) {
    const SDL_Rect heading = HeadingRect(f), best = BestRect(f), close = CloseRect(f),
                   clock = ClockRect(f);
    if (Inside(&heading, x, y))
      return kHeading;
    if (Inside(&best, x, y))
      return kBest;
    if (Inside(&close, x, y))
      return kCloseMark;
    if (Inside(&clock, x, y))
      return kClock;
    return kTopBand;
  }
  return kForm;
}

/* Whether a target still shows, and its rectangle for the click test. */
static int Contains(Floor* f, Target t, int x, int y) {
  return t != kNowhere && TargetAt(f, x, y) == t;
}

static void MovedOver(Floor* f, Target t) {
  f->lastMoved = t;
  if (t == kForm || t == kTopBand || t == kBottomBand)
    Lose(f, NowMicros());
}

static void Click(Floor* f, Target t) {
  if (t == kClock)
    SetAbout(f, 1);
  else if (t == kTee)
    SetAbout(f, 0);
  else if (t == kField || t == kBanner)
    Restart(f, NowMicros());
  else if (t == kCloseMark)
    f->running = 0;
}

static void Hover(Floor* f, Target t, int on) {
  if (t == kBanner) {
    SetBanner(f, f->banner, on);
  } else if (t == kCloseMark) {
    Damage(f, CloseRect(f));
    f->closeHover = on;
  } else if (t == kTee) {
    AddDamage(f, TeeRect(f));
    f->teeHover = on;
  }
}

/* A window pixel's form pixel, rounded down also left of and above the window. */
static int InForm(const Floor* f, int pixel) {
  return pixel >= 0 ? pixel / f->factor : -((-pixel + f->factor - 1) / f->factor);
}

static void Handle(Floor* f, const SDL_Event* e) {
  switch (e->type) {
    case SDL_QUIT:
      f->running = 0;
      break;
    case SDL_MOUSEMOTION:
      f->pointerX = InForm(f, e->motion.x);
      f->pointerY = InForm(f, e->motion.y);
      f->pointerInside = Inside(&kWhole, f->pointerX, f->pointerY);
      if (f->captured != kNowhere)
        MovedOver(f, f->captured);
      else if (f->pointerInside)
        MovedOver(f, TargetAt(f, f->pointerX, f->pointerY));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e->button.button == SDL_BUTTON_LEFT) {
        f->captured = TargetAt(f, InForm(f, e->button.x), InForm(f, e->button.y));
        f->clickArmed = e->button.clicks % 2 == 1;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e->button.button == SDL_BUTTON_LEFT) {
        const Target holder = f->captured;
        f->captured = kNowhere;
        if (f->clickArmed && Contains(f, holder, InForm(f, e->button.x), InForm(f, e->button.y)))
          Click(f, holder);
        f->clickArmed = 0;
      }
      break;
    case SDL_WINDOWEVENT:
      if (e->window.event == SDL_WINDOWEVENT_SHOWN || e->window.event == SDL_WINDOWEVENT_EXPOSED)
        AddDamage(f, kWhole);
      else if (e->window.event == SDL_WINDOWEVENT_LEAVE && f->captured == kNowhere)
        f->pointerInside = 0;
      break;
    default:
      break;
  }
}

/* What lies under a resting pointer changed: that counts as a movement there.
 * Then enter and leave follow what is under the pointer. */
static void CheckPointer(Floor* f) {
  const Target under = f->pointerInside ? TargetAt(f, f->pointerX, f->pointerY) : kNowhere;
  if (f->captured == kNowhere && under != kNowhere && under != f->lastMoved)
    MovedOver(f, under);
  const Target now = f->pointerInside ? TargetAt(f, f->pointerX, f->pointerY) : kNowhere;
  if (now == f->hovered)
    return;
  const Target was = f->hovered;
  f->hovered = now;
  if (f->captured == kNowhere || was == f->captured)
    Hover(f, was, 0);
  if (f->captured == kNowhere || now == f->captured)
    Hover(f, now, 1);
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
    if (f->clockLow >= 59) {
      f->clockLow = 0;
      ++f->clockHigh;
    } else {
      ++f->clockLow;
    }
    char text[16];
    SDL_snprintf(text, sizeof text, "%d:%02d", f->clockHigh, f->clockLow);
    SetClock(f, text, f->clockPoints);
  }
  if (Due(&f->growthTimer, now)) {
    if (f->clockPoints == kClockGrownPoints)
      f->growthTimer.on = 0;
    else
      SetClock(f, f->clockText, f->clockPoints + 4);
  }
}

/* Whole milliseconds until the next due tick, rounded up so that a wake-up
 * never comes before it; -1 when nothing is due. */
static int WaitMillis(const Floor* f) {
  int64_t next = INT64_MAX;
  const Timer* timers[3] = {&f->fieldTimer, &f->clockTimer, &f->growthTimer};
  for (int i = 0; i < 3; ++i) {
    if (timers[i]->on)
      next = SDL_min(next, timers[i]->start + timers[i]->n * timers[i]->period);
  }
  if (next == INT64_MAX)
    return -1;
  const int64_t left = next - NowMicros();
  return left <= 0 ? 0 : (int)((left + 999) / 1000);
}

static void Present(Floor* f) {
  if (f->damageCount == 0)
    return;
  SDL_Surface* s = f->frame != NULL ? f->frame : SDL_GetWindowSurface(f->window);
  if (s == NULL)
    return;
  for (int i = 0; i < f->damageCount; ++i)
    Paint(f, s, f->damage[i]);
  SDL_SetClipRect(s, NULL);
  if (f->frame != NULL) {
    PresentWayland(f);
  } else {
    SDL_Rect scaled[kMaxDamage];
    for (int i = 0; i < f->damageCount; ++i)
      scaled[i] = Scaled(f, f->damage[i]);
    SDL_UpdateWindowSurfaceRects(f->window, scaled, f->damageCount);
  }
  f->damageCount = 0;
}

/* Everything the floor made, so that a leak checker finds nothing of its own. */
static void Release(Floor* f) {
  for (int i = 0; i < f->textCount; ++i)
    SDL_FreeSurface(f->texts[i].image);
  for (int i = 0; i < 11; ++i)
    SDL_FreeSurface(f->digits.image[i]);
  SDL_FreeSurface(f->wholeClock);
  for (int i = 0; i < kOpenSizes; ++i) {
    if (f->sizes[i].font != NULL)
      TTF_CloseFont(f->sizes[i].font);
  }
  for (int i = 0; i < f->bufferCount; ++i) {
    wl_buffer_destroy(f->buffers[i]->buffer);
    munmap(f->buffers[i]->pixels, f->buffers[i]->size);
    free(f->buffers[i]);
  }
  if (f->shm != NULL)
    wl_shm_destroy(f->shm);
  if (f->queue != NULL)
    wl_event_queue_destroy(f->queue);
  SDL_FreeSurface(f->frame);
}

static void SetHint(const char* name, const char* value) {
  SDL_SetHintWithPriority(name, value, SDL_HINT_OVERRIDE);
}

int main(int argc, char* argv[]) {
  if (argc != 3) {
    fprintf(stderr, "usage: floor SERIF.ttf SANS.ttf\n");
    return 2;
  }
  SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "quorvel-floor", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0)
    Die("start");
  SDL_StopTextInput();
  static Floor f;
  f.files[kSerif] = argv[1];
  f.files[kSans] = argv[2];
  const int wayland = strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0;
  const char* scale = SDL_getenv("GDK_SCALE");
  f.factor = wayland || scale == NULL ? 1 : SDL_clamp(atoi(scale), 1, 4);
  f.topEnd = 140;
  f.fieldTop = 144;
  f.bottomTop = 304;
  f.bottomEnd = 444;
  f.clockPoints = kClockPoints;
  SDL_strlcpy(f.clockText, "0:00", sizeof f.clockText);
  SDL_strlcpy(f.best, "0:00", sizeof f.best);
  f.fieldTimer.period = 200000;
  f.clockTimer.period = 100000;
  f.growthTimer.period = 200000;
  f.running = 1;
  f.window = SDL_CreateWindow("Quorvel floor", 136 * f.factor, 186 * f.factor, kWidth * f.factor,
                              kHeight * f.factor, SDL_WINDOW_BORDERLESS);
  if (f.window == NULL)
    Die("the window");
  if (wayland)
    StartWayland(&f);
  const int64_t t0 = NowMicros();
  Start(&f.fieldTimer, t0);
  Start(&f.clockTimer, t0);
  AddDamage(&f, kWhole);
  while (f.running) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, WaitMillis(&f)) != 0) {
      do {
        Handle(&f, &e);
      } while (SDL_PollEvent(&e) != 0);
    }
    RunTimers(&f);
    CheckPointer(&f);
    Present(&f);
  }
  Release(&f);
  SDL_DestroyWindow(f.window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
