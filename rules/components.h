#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/color.h"
#include "rules/font.h"

namespace quorvel {

class TForm;

// Milliseconds on one monotonic clock that the caller of the form supplies.
using Millis = std::int64_t;

struct Extent {
  int Width = 0;
  int Height = 0;
  friend bool operator==(Extent, Extent) = default;
};

// The nearest int: sums of coordinates are taken wide and brought back, so that
// no value a caller can pass overflows.
constexpr int SaturateToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Integer pixels relative to the parent's client area, y downwards.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  // One past the last column and row, saturated at the limits of int.
  int Right() const { return SaturateToInt(std::int64_t{Left} + Width); }
  int Bottom() const { return SaturateToInt(std::int64_t{Top} + Height); }
  // Exact for any values, the far edges included.
  bool Contains(int x, int y) const {
    return x >= Left && x < std::int64_t{Left} + Width && y >= Top &&
           y < std::int64_t{Top} + Height;
  }
  friend bool operator==(TRect, TRect) = default;
};

enum class ComponentKind { Form, Panel, Label, Shape, TrackBar, Timer };
enum class TBevelCut { bvNone, bvRaised };
enum class TShapeType { stCircle };
enum class TTrackBarOrientation { trHorizontal, trVertical };

// Buttons held during a movement; handed to movement handlers, which ignore it.
struct TShiftState {
  bool Left = false;
  bool Right = false;
  bool Middle = false;
};

class TComponent;
using TNotifyEvent = std::function<void(TComponent& Sender)>;
using TMouseMoveEvent = std::function<void(TComponent& Sender, TShiftState Shift, int X, int Y)>;

// Anything the form owns and names.
class TComponent {
 public:
  TComponent(TForm& owner, std::string name, ComponentKind kind);
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }
  ComponentKind Kind() const { return kind_; }
  TForm& Owner() const { return *owner_; }

 private:
  TForm* owner_;
  std::string name_;
  ComponentKind kind_;
};

// A component with a place in the form's geometry.
class TControl : public TComponent {
 public:
  TControl(TForm& owner, std::string name, ComponentKind kind, TControl* parent, TRect bounds);

  TControl* Parent() const { return parent_; }
  // A self-sizing control takes its extent when it is first read after a change.
  const TRect& BoundsRect() const {
    if (sizeStale_) {
      sizeStale_ = false;
      Settle();
    }
    return bounds_;
  }
  int Left() const { return BoundsRect().Left; }
  int Top() const { return BoundsRect().Top; }
  int Width() const { return BoundsRect().Width; }
  int Height() const { return BoundsRect().Height; }
  bool Visible() const { return visible_; }
  std::optional<int> TabOrder() const { return tabOrder_; }

  // Each setter does nothing when the value is unchanged; a change records as
  // damaged what it alters on screen (nothing when that is hidden or covered).
  void SetVisible(bool visible);
  void SetTop(int top);
  void SetHeight(int height);
  void SetWidth(int width);
  void SetTabOrder(std::optional<int> tabOrder) { tabOrder_ = tabOrder; }

  // Panels and the form receive pointer events themselves; labels and shapes are
  // drawn on their parent and hit-tested inside it.
  bool IsWindowed() const;
  // Whether this control and every parent up to the form are visible.
  bool Showing() const;

  // The events, as the form binds them; an unbound event does nothing.
  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseMoveEvent OnMouseMove;

  void Click();
  void MouseEnter();
  void MouseLeave();
  void MouseMove(TShiftState shift, int x, int y);

 protected:
  void SetBounds(TRect bounds);
  // Damages this control's rectangle as it stands: call it before and after a
  // change of how it looks or of its extent.
  void Changed() const;
  // The extent is taken again at the next read, through Settle.
  void SizeStale() { sizeStale_ = true; }
  void SettleExtent(Extent extent) const {
    bounds_.Width = extent.Width;
    bounds_.Height = extent.Height;
  }

 private:
  friend class TForm;
  // Gives a self-sizing control its extent; only runs while the size is stale.
  virtual void Settle() const {}
  // A move is damaged once the whole step that made it is done (the form asks
  // before it is painted): several setters often move one control in turn, and
  // only where it was painted and where it ends up changes on screen.
  void DamageMove();
  void DamageResize(const TRect& old) const;

  TControl* parent_;
  mutable TRect bounds_;
  mutable bool sizeStale_ = false;
  std::optional<TRect> movedFrom_;  // the rectangle before a move not yet damaged
  // The rectangle in the frame on screen, once it has moved since that was painted:
  // what its children showed there is painted over from it, wherever they are now.
  std::optional<TRect> paintedAt_;
  bool visible_ = true;
  std::optional<int> tabOrder_;
  // The children bottom to top, kept as they are created.
  std::vector<TControl*> stacked_;
};

class TPanel : public TControl {
 public:
  TPanel(TForm& owner, std::string name, TControl& parent, TRect bounds);

  TColor Color() const { return color_; }
  const std::string& Caption() const { return caption_; }
  const TFont& Font() const { return font_; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  int BevelWidth() const { return bevelWidth_; }

  void SetColor(TColor color);
  void SetCaption(std::string_view caption);
  void SetFont(const TFont& font);
  void SetBevel(TBevelCut outer, int width);

  // Whether the caption leaves any ink: text in the panel's own colour does not.
  bool CaptionShows() const;
  // Where the caption is drawn, centred, in the panel's own coordinates.
  TRect CaptionRect() const;
  // Whether anything but the fill shows on it: a bevel, a caption, a child. A panel
  // that draws nothing inside changes on screen, when it moves or resizes, only
  // where it uncovers or newly covers.
  bool DrawsInside() const;

 private:
  TColor color_ = clBtnHighlight;
  std::string caption_;
  TFont font_;
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  int bevelWidth_ = 1;
};

// A windowless text element; with AutoSize it takes the extent of its caption.
class TLabel : public TControl {
 public:
  TLabel(TForm& owner, std::string name, TControl& parent, TRect bounds);

  const std::string& Caption() const { return caption_; }
  const TFont& Font() const { return font_; }
  bool Transparent() const { return transparent_; }
  bool AutoSize() const { return autoSize_; }

  void SetCaption(std::string_view caption);
  void SetFont(const TFont& font);
  void SetFontSize(int points);
  void SetFontColor(TColor color);
  void SetTransparent(bool transparent);
  void SetAutoSize(bool autoSize);

 private:
  void Settle() const override;

  std::string caption_;
  TFont font_;
  bool transparent_ = false;
  bool autoSize_ = true;
};

class TShape : public TControl {
 public:
  TShape(TForm& owner, std::string name, TControl& parent, TRect bounds);

  TShapeType Shape() const { return shape_; }
  TColor BrushColor() const { return brushColor_; }
  TColor PenColor() const { return penColor_; }
  int PenWidth() const { return penWidth_; }

  void SetShape(TShapeType shape, TColor brush, TColor pen, int penWidth);

 private:
  TShapeType shape_ = TShapeType::stCircle;
  TColor brushColor_ = clWhite;
  TColor penColor_ = clBlack;
  int penWidth_ = 1;
};

// Only a clamped value and a change notification; never shown.
class TTrackBar : public TControl {
 public:
  TTrackBar(TForm& owner, std::string name, TControl& parent, TRect bounds);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  TTrackBarOrientation Orientation() const { return orientation_; }

  void SetRange(int min, int max);
  void SetOrientation(TTrackBarOrientation orientation) { orientation_ = orientation; }
  // Clamps into Min..Max; a different value is taken and OnChange runs before
  // this returns.
  void SetPosition(int position);

  TNotifyEvent OnChange;

 private:
  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
  TTrackBarOrientation orientation_ = TTrackBarOrientation::trHorizontal;
};

// A periodic event in the form's time. The n-th event of a period that started
// at t0 is due at t0 + n * Interval, whatever the handlers cost.
class TTimer : public TComponent {
 public:
  TTimer(TForm& owner, std::string name);

  int Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  void SetInterval(int interval);
  // false -> true starts a fresh period now; true -> false stops it at once;
  // an unchanged value leaves the running period alone.
  void SetEnabled(bool enabled);

  std::optional<Millis> NextDue() const;
  // Delivers the event that is due at `now` (the form calls this in due order).
  // An event overdue by several intervals is delivered once; the next one is due
  // at the first point of the period's grid after `now`.
  void Fire(Millis now);

  TNotifyEvent OnTimer;

 private:
  void Restart();

  int interval_ = 1000;
  bool enabled_ = false;
  Millis periodStart_ = 0;
  std::int64_t fired_ = 0;
};

}  // namespace quorvel
