#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "rules/components.h"

namespace quorvel {

// Fonts are stored as character heights in pixels, like the form was laid out.
struct FontDescription {
  std::string_view Name{};
  int Height = 11;
  Charset charset = Charset::Default;
  TColor Color = clWindowText;
};

// One stored component; only the fields of its kind are read.
struct ComponentDescription {
  std::string_view Name{};
  ComponentKind Kind = ComponentKind::Label;
  std::string_view Parent{};  // empty for the timers, which have none
  TRect Bounds{};
  std::optional<int> TabOrder{};
  bool Visible = true;
  // Panels and labels. A panel without a font of its own uses the form's.
  std::string_view Caption{};
  TColor Color = clBtnHighlight;
  std::optional<FontDescription> Font{};
  TBevelCut BevelOuter = TBevelCut::bvRaised;
  int BevelWidth = 1;
  bool Transparent = false;
  // The shape.
  TShapeType Shape = TShapeType::stCircle;
  TColor BrushColor = clWhite;
  TColor PenColor = clBlack;
  int PenWidth = 1;
  // The slider.
  int Min = 0;
  int Max = 10;
  int Position = 0;
  TTrackBarOrientation Orientation = TTrackBarOrientation::trHorizontal;
  // The timers.
  int Interval = 1000;
  bool Enabled = true;
};

enum class EventKind { OnClick, OnMouseEnter, OnMouseLeave, OnMouseMove, OnTimer, OnChange };

// "This event of this component runs the handler of this name."
struct EventBinding {
  std::string_view Component{};  // the form's own name for the form itself
  EventKind Event = EventKind::OnClick;
  std::string_view Handler{};
};

struct FormDescription {
  std::string_view Name{};
  std::string_view Caption{};
  int Left = 0;  // screen position
  int Top = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TColor Color = clBtnHighlight;
  FontDescription Font{};
  std::span<const ComponentDescription> Components{};  // in creation order
  std::span<const EventBinding> Events{};
};

// The game's one window as it is stored with the program.
const FormDescription& Form1Description();

}  // namespace quorvel
