#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/components.h"
#include "rules/form_description.h"
#include "rules/region.h"

namespace quorvel {

// The extent of a text in a font; supplied by whoever realises the form.
using TextMeasure = std::function<Extent(std::string_view text, const TFont& font)>;

// A top-level window as plain values: it owns its components, keeps the time
// its timers run on, and knows what must be repainted and whether it closed.
class TForm : public TControl {
 public:
  TForm(const FormDescription& description, TextMeasure measure);

  const std::string& Caption() const { return caption_; }
  TColor Color() const { return color_; }
  const TFont& Font() const { return font_; }
  // The window's place on the screen; its client area is BoundsRect() at 0, 0.
  int ScreenLeft() const { return screenLeft_; }
  int ScreenTop() const { return screenTop_; }

  // Every component in creation order, and the controls with a given parent.
  const std::vector<TComponent*>& Components() const { return creationOrder_; }
  std::vector<TControl*> Children(const TControl& parent) const;
  // The same children bottom to top: what is drawn on the parent in creation
  // order, then the windowed ones (panels) above them, also in creation order.
  // Kept as the form is built, so reading it costs nothing.
  const std::vector<TControl*>& StackingOrder(const TControl& parent) const {
    return parent.stacked_;
  }
  TComponent* FindComponent(std::string_view name) const;

  // Time, as the message loop delivers it. DeliverDue is one turn of the loop
  // at `now`: every timer that is due fires once, however many of its intervals
  // have passed, in due order (ties in creation order). AdvanceTo runs the loop
  // as if it woke at each due time up to `now`, so every event is delivered and
  // each handler sees the time its event was due. SetNow moves the clock for
  // input handled before the timers of its turn, and fires nothing.
  void DeliverDue(Millis now);
  void AdvanceTo(Millis now);
  void SetNow(Millis now) { now_ = std::max(now_, now); }
  Millis Now() const { return now_; }
  std::optional<Millis> NextDue() const;

  // Damage: what must be painted again, in client coordinates. The whole client
  // area is damaged when the form has been built, as nothing was painted yet.
  const Region& Damage() {
    PlaceDamage();
    return damage_;
  }
  bool NeedsRepaint() { return !Damage().Empty(); }
  void Painted();
  // The whole client area, as when the window system lost what it showed.
  void Invalidate() { DamageAll(); }
  void DamageAll();
  // Records `rect`, in the coordinates of `control`'s parent. What of it shows is
  // worked out when the damage is read, with the layout the frame is painted in:
  // clipped to every parent and to the client area, less what visible panels
  // above `control` or above a parent of it cover. A later change of the same step
  // may uncover what an earlier one covered (a band that shrinks and grows back).
  // Where a parent has moved since the frame on screen was painted, the rectangle
  // is placed where that parent was then as well: what `control` showed there
  // (a banner hidden before its field moves on) is still on screen.
  void DamageIn(const TControl& control, const TRect& rect);
  // The same for `control`'s rectangle as it stands when the damage is read: a
  // self-sizing label takes its extent then, and only if its parent shows at all.
  void DamageBounds(const TControl& control);
  // `control` has moved or resized; its damage is recorded before the next paint.
  void Moved(TControl& control);

  // Closing the main window ends the program; nothing can refuse it.
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }

  Extent MeasureText(std::string_view text, const TFont& font) const {
    return measure_(text, font);
  }
  // The measuring function now answers otherwise, as when the window draws at
  // another scale: every self-sizing label takes its extent again when it is next
  // read, and the whole client area is painted again.
  void TextsMeasureAnew();

 protected:
  template <typename T>
  T& Find(std::string_view name) const {
    return dynamic_cast<T&>(*FindComponent(name));
  }

 private:
  void Create(const ComponentDescription& description);
  // `rect` in the coordinates of `control`'s parent, reduced to what shows of it,
  // in client coordinates: with the parents where they are now, or where they
  // were in the frame on screen.
  enum class Layout { Now, OnScreen };
  TRect ShownPart(const TControl& control, TRect rect, Layout layout = Layout::Now) const;
  // Whether a parent of `control` has moved since the frame on screen was painted.
  static bool ParentMoved(const TControl& control);
  // Whether anything drawn on `parent` can show: it is not entirely covered.
  bool Uncovered(const TControl& parent) const;
  void DamageMoves();
  struct Recorded;
  void Record(const Recorded& damage);
  // The step's moves and recorded damage, placed in the layout as it now stands.
  void PlaceDamage();

  TextMeasure measure_;
  std::string caption_;
  TColor color_;
  TFont font_;
  int screenLeft_;
  int screenTop_;
  std::vector<std::unique_ptr<TComponent>> owned_;
  std::vector<TComponent*> creationOrder_;
  std::vector<TTimer*> timers_;
  std::vector<TControl*> controls_;
  Millis now_ = 0;
  Region damage_;
  // Damage recorded in a control's parent's coordinates and not yet placed; no
  // rectangle stands for the control's own when placed. More than this many
  // different ones in a step and the whole client area is damaged instead.
  struct Recorded {
    const TControl* control = nullptr;
    std::optional<TRect> rect;
    friend bool operator==(const Recorded&, const Recorded&) = default;
  };
  std::array<Recorded, 16> recorded_{};
  std::size_t recordedCount_ = 0;
  // Controls moved since the damage was last read; more than this many at once
  // and the earliest is damaged at once.
  std::array<TControl*, 8> moved_{};
  std::size_t movedCount_ = 0;
  bool creating_ = true;
  bool closed_ = false;
};

}  // namespace quorvel
