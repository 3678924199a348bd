/*
 * Puts up a message window with plain Xlib, over a display connection opened and closed within one
 * call. The message is decoded from UTF-8 to 16-bit characters, wrapped into lines and measured by
 * a layout object, which fixes the window's size before the window exists. An event loop then
 * blocks, repainting and testing clicks through that same layout, until the box is dismissed or
 * destroyed. The layout only refers to the font and the lines, so both must outlive it.
 */
#include "platform/linux/x11_error_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quorvel {
namespace {

// The server's fixed font with Unicode, so that Russian in a line shows; else
// any fixed font, which shows only ASCII.
constexpr const char* kUnicodeFont = "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso10646-1";
constexpr int kColumns = 64;  // characters a line before it wraps
constexpr int kMargin = 12;

using Text = std::vector<XChar2b>;

// UTF-8 as the 16-bit characters of a core font; what it cannot show becomes '?'.
Text ToText(std::string_view utf8, bool unicode) {
  Text text;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    // The lead byte's high bits give the length: 110 means two bytes, 1110 three, anything else
    // from 0x80 up four. A stray continuation byte lands on four as well and is refused by the
    // range check below.
    const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
    // The mask keeps the lead's payload bits. For D0 96 (Ж) it is 0x1F, leaving 0x10; the loop
    // then makes 0x10 << 6 | 0x16 = 0x416, stored as bytes 04 and 16.
    std::uint32_t point = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
    // C0 and C1 could only begin overlong forms, and leads above F4 pass the end of Unicode. The
    // length test keeps the loop from reading beyond a sequence cut short.
    bool valid = lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4 && at + length <= utf8.size());
    for (std::size_t i = 1; valid && i < length; ++i) {
      const auto next = static_cast<unsigned char>(utf8[at + i]);
      valid = next >> 6 == 0x2;
      point = point << 6 | (next & 0x3Fu);
    }
    // After a bad sequence only one byte is skipped, so a good character right behind it is still
    // decoded.
    at += valid ? length : 1;
    if (!valid || point > (unicode ? 0xFFFFu : 0x7Eu))
      point = '?';
    text.push_back(
        XChar2b{static_cast<unsigned char>(point >> 8), static_cast<unsigned char>(point & 0xFF)});
  }
  return text;
}

// Lines of at most kColumns characters, broken at blanks where there are any.
std::vector<Text> Wrap(const Text& text) {
  std::vector<Text> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.size(), start + kColumns);
    if (end < text.size()) {
      // The search starts at the character just past a full line, so 64 characters followed by a
      // blank stay whole. If it gets back to start without finding one, the line is cut at 64.
      std::size_t blank = end;
      while (blank > start && !(text[blank].byte1 == 0 && text[blank].byte2 == ' '))
        --blank;
      if (blank > start)
        end = blank;
    }
    lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(start),
                       text.begin() + static_cast<std::ptrdiff_t>(end));
    start = end;
    // The blanks at a break belong to neither line. Since end is always beyond start here, every
    // round moves forward and the loop ends.
    while (start < text.size() && text[start].byte1 == 0 && text[start].byte2 == ' ')
      ++start;
  }
  return lines;
}

int TextWidth(XFontStruct* font, const Text& text) {
  return XTextWidth16(font, text.data(), static_cast<int>(text.size()));
}

class Box {
 public:
  // Everything is measured once, here; the lines must not change or go away while the box lives,
  // as only a reference is kept.
  Box(Display* display, XFontStruct* font, const std::vector<Text>& lines)
      : display_(display), font_(font), lines_(lines), ok_(ToText("OK", false)) {
    lineHeight_ = font->ascent + font->descent;
    int widest = 0;
    for (const Text& line : lines_)
      widest = std::max(widest, TextWidth(font, line));
    buttonWidth_ = std::max(64, TextWidth(font, ok_) + 24);
    buttonHeight_ = lineHeight_ + 10;
    width_ = std::max(widest, buttonWidth_) + 2 * kMargin;
    // Three margins: above the text, between text and button, and below the button. Two lines of
    // height 13 give 26 + 23 + 36 = 85.
    height_ = static_cast<int>(lines_.size()) * lineHeight_ + buttonHeight_ + 3 * kMargin;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  void Draw(Window window, GC gc) const {
    XClearWindow(display_, window);
    // Xlib places text by its baseline, so the first line starts one ascent below the margin.
    int y = kMargin + font_->ascent;
    for (const Text& line : lines_) {
      XDrawString16(display_, window, gc, kMargin, y, line.data(), static_cast<int>(line.size()));
      y += lineHeight_;
    }
    const XRectangle button = Button();
    XDrawRectangle(display_, window, gc, button.x, button.y, button.width, button.height);
    XDrawString16(display_, window, gc, button.x + (button.width - TextWidth(font_, ok_)) / 2,
                  button.y + (button.height - lineHeight_) / 2 + font_->ascent, ok_.data(),
                  static_cast<int>(ok_.size()));
  }

  bool OnButton(int x, int y) const {
    const XRectangle button = Button();
    return x >= button.x && y >= button.y && x < button.x + button.width &&
           y < button.y + button.height;
  }

 private:
  // Drawing and hit testing both take the rectangle from here, so the clickable area is the one on
  // screen. With the height of 85 above, its top is 85 - 12 - 23 = 50.
  XRectangle Button() const {
    return XRectangle{static_cast<short>((width_ - buttonWidth_) / 2),
                      static_cast<short>(height_ - kMargin - buttonHeight_),
                      static_cast<unsigned short>(buttonWidth_),
                      static_cast<unsigned short>(buttonHeight_)};
  }

  Display* display_;
  XFontStruct* font_;
  const std::vector<Text>& lines_;
  Text ok_;
  int lineHeight_ = 0;
  int buttonWidth_ = 0;
  int buttonHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
};

void Name(Display* display, Window window, const std::string& title) {
  XStoreName(display, window, title.c_str());
  // XStoreName sets only the older WM_NAME, which has no UTF-8 type; window managers that know
  // _NET_WM_NAME prefer this one.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  char name[] = "quorvel";
  XClassHint hint{name, name};
  XSetClassHint(display, window, &hint);
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  // Xlib takes format 32 data as an array of longs, and an Atom is an unsigned long, so its
  // address can be passed as it is.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&dialog), 1);
}

// Until the box is dismissed, or destroyed by another client (then true: it is gone).
bool Dismissed(Display* display, Window window, GC gc, const Box& box, Atom close) {
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case Expose:
        // The count says how many Expose events are still to follow, so a batch is painted once,
        // at its last.
        if (event.xexpose.count == 0)
          box.Draw(window, gc);
        break;
      case ButtonRelease:
        if (event.xbutton.button == Button1 && box.OnButton(event.xbutton.x, event.xbutton.y))
          return false;
        break;
      case KeyPress: {
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space)
          return false;
        break;
      }
      case ClientMessage:
        // The window manager sends its close request as a client message with the protocol's atom
        // in the first long.
        if (static_cast<Atom>(event.xclient.data.l[0]) == close)
          return false;
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == window)
          return true;
        break;
      default:
        break;
    }
  }
}

}  // namespace

bool ShowX11ErrorBox(const std::string& title, const std::string& line) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return false;
  XFontStruct* font = XLoadQueryFont(display, kUnicodeFont);
  // Must be noted before the fallback replaces the null: ToText then turns all but ASCII into '?'.
  const bool unicode = font != nullptr;
  if (font == nullptr)
    font = XLoadQueryFont(display, "fixed");
  if (font == nullptr) {
    XCloseDisplay(display);
    return false;
  }
  const std::vector<Text> lines = Wrap(ToText(line, unicode));
  const Box box(display, font, lines);
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(
      display, RootWindow(display, screen), (DisplayWidth(display, screen) - box.Width()) / 2,
      (DisplayHeight(display, screen) - box.Height()) / 2, static_cast<unsigned>(box.Width()),
      static_cast<unsigned>(box.Height()), 1, BlackPixel(display, screen),
      WhitePixel(display, screen));
  Name(display, window, title);
  XSizeHints* size = XAllocSizeHints();
  if (size != nullptr) {
    // Equal minimum and maximum sizes ask the window manager for a fixed size, which the layout
    // relies on, as it is never computed again.
    size->flags = PPosition | PMinSize | PMaxSize;
    size->min_width = size->max_width = box.Width();
    size->min_height = size->max_height = box.Height();
    XSetWMNormalHints(display, window, size);
    XFree(size);
  }
  Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // Without this protocol a window manager would typically close the box by cutting the
  // connection, and Xlib's default answer to that is to exit the process.
  XSetWMProtocols(display, window, &close, 1);
  // Chosen before the window is mapped, or the first Expose could be missed and the box stay
  // blank. StructureNotifyMask is what brings DestroyNotify.
  XSelectInput(
      display, window,
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XSetFont(display, gc, font->fid);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XMapRaised(display, window);
  const bool gone = Dismissed(display, window, gc, box, close);
  XFreeGC(display, gc);
  XFreeFont(display, font);
  // A window another client destroyed is not destroyed again: the error would end the game.
  if (!gone)
    XDestroyWindow(display, window);
  XCloseDisplay(display);
  return true;
}

}  // namespace quorvel
