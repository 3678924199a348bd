#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/components.h"
#include "rules/form_description.h"

namespace quorvel {

// The extent of a text in a font; supplied by whoever realises the form.
using TextMeasure = std::function<Extent(std::string_view text, const TFont& font)>;

// A top-level window as plain values: it owns its components, keeps the time
// its timers run on, and knows whether it must be repainted or closed.
class TForm : public TControl {
 public:
  TForm(const FormDescription& description, TextMeasure measure);

  const std::string& Caption() const { return caption_; }
  Colour Color() const { return color_; }
  const TFont& Font() const { return font_; }
  // The window's place on the screen; its client area is BoundsRect() at 0, 0.
  int ScreenLeft() const { return screenLeft_; }
  int ScreenTop() const { return screenTop_; }

  // Every component in creation order, and the controls with a given parent.
  const std::vector<TComponent*>& Components() const { return creationOrder_; }
  std::vector<TControl*> Children(const TControl& parent) const;
  // The same children bottom to top: what is drawn on the parent in creation
  // order, then the windowed ones (panels) above them, also in creation order.
  std::vector<TControl*> StackingOrder(const TControl& parent) const;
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

  // Repaint.
  void Invalidate() { needsRepaint_ = true; }
  bool NeedsRepaint() const { return needsRepaint_; }
  void Painted() { needsRepaint_ = false; }

  // Closing the main window ends the program; nothing can refuse it.
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }

  Extent MeasureText(std::string_view text, const TFont& font) const {
    return measure_(text, font);
  }

 protected:
  template <typename T>
  T& Find(std::string_view name) const {
    return dynamic_cast<T&>(*FindComponent(name));
  }

 private:
  void Create(const ComponentDescription& description);

  TextMeasure measure_;
  std::string caption_;
  Colour color_;
  TFont font_;
  int screenLeft_;
  int screenTop_;
  std::vector<std::unique_ptr<TComponent>> owned_;
  std::vector<TComponent*> creationOrder_;
  std::vector<TTimer*> timers_;
  Millis now_ = 0;
  bool needsRepaint_ = true;
  bool closed_ = false;
};

}  // namespace quorvel
