/*
 * Connects the stored event bindings, which name components and handlers as text, to the form's
 * member functions. The base constructor comes first and leaves the components ready to be looked
 * up; the constructor then binds a reference to each one it names, and BindEvents walks the
 * bindings. For each it finds the component, finds the handler in a constant table and stores a
 * closure in the component's event field. An event later reaches its handler through that closure,
 * which holds the form's address, so the form must outlive the events.
 */
#include "rules/form1.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace quorvel {
namespace {

using NotifyHandler = void (TForm1::*)(TComponent&);
using MouseMoveHandler = void (TForm1::*)(TComponent&, TShiftState, int, int);
using Handler = std::variant<NotifyHandler, MouseMoveHandler>;

// The variant keeps a handler's signature beside its name, so BindEvents can tell a movement
// handler from one that takes only the sender.
struct Method {
  std::string_view name;
  Handler handler;
};

// The handlers by name, as the stored event bindings refer to them.
const std::array kMethods{
    Method{"Timer1Timer", &TForm1::Timer1Timer},
    Method{"TrackBar1Change", &TForm1::TrackBar1Change},
    Method{"Timer2Timer", &TForm1::Timer2Timer},
    Method{"Panel1MouseMove", &TForm1::Panel1MouseMove},
    Method{"Timer3Timer", &TForm1::Timer3Timer},
    Method{"Label2MouseEnter", &TForm1::Label2MouseEnter},
    Method{"Label2MouseLeave", &TForm1::Label2MouseLeave},
    Method{"Label2Click", &TForm1::Label2Click},
    Method{"Panel3MouseMove", &TForm1::Panel3MouseMove},
    Method{"FormMouseMove", &TForm1::FormMouseMove},
    Method{"Label3MouseEnter", &TForm1::Label3MouseEnter},
    Method{"Label3MouseLeave", &TForm1::Label3MouseLeave},
    Method{"Label3Click", &TForm1::Label3Click},
    Method{"Label1Click", &TForm1::Label1Click},
    Method{"Label12Click", &TForm1::Label12Click},
    Method{"Label12MouseEnter", &TForm1::Label12MouseEnter},
    Method{"Label12MouseLeave", &TForm1::Label12MouseLeave},
    Method{"Panel2Click", &TForm1::Panel2Click},
};

// Names are compared exactly, case included. The returned reference points into kMethods, which
// lives as long as the program.
const Handler& FindMethod(std::string_view name) {
  for (const Method& method : kMethods) {
    if (method.name == name)
      return method.handler;
  }
  throw std::logic_error("no handler " + std::string(name));
}

}  // namespace

// Members are initialised after the base, so Find already has components to search. Every name
// here must be in the description, and its kind must match the reference: the cast inside Find
// throws std::bad_cast otherwise.
TForm1::TForm1(TextMeasure measure)
    : TForm(Form1Description(), std::move(measure)),
      TrackBar1(Find<TTrackBar>("TrackBar1")),
      Timer1(Find<TTimer>("Timer1")),
      Panel1(Find<TPanel>("Panel1")),
      Panel2(Find<TPanel>("Panel2")),
      Panel3(Find<TPanel>("Panel3")),
      Timer2(Find<TTimer>("Timer2")),
      Label2(Find<TLabel>("Label2")),
      Label1(Find<TLabel>("Label1")),
      Timer3(Find<TTimer>("Timer3")),
      Label3(Find<TLabel>("Label3")),
      Label4(Find<TLabel>("Label4")),
      Label5(Find<TLabel>("Label5")),
      Panel4(Find<TPanel>("Panel4")),
      Label6(Find<TLabel>("Label6")),
      Label7(Find<TLabel>("Label7")),
      Label8(Find<TLabel>("Label8")),
      Label9(Find<TLabel>("Label9")),
      Label10(Find<TLabel>("Label10")),
      Label11(Find<TLabel>("Label11")),
      Shape1(Find<TShape>("Shape1")),
      Label12(Find<TLabel>("Label12")) {
  BindEvents();
}

void TForm1::BindEvents() {
  for (const EventBinding& binding : Form1Description().Events) {
    TComponent* component = binding.Component == Name() ? this : FindComponent(binding.Component);
    const Handler& handler = FindMethod(binding.Handler);
    // The type held by the variant decides this branch; the stored event kind is not read here.
    if (const auto* move = std::get_if<MouseMoveHandler>(&handler)) {
      auto& control = dynamic_cast<TControl&>(*component);
      // The member pointer is copied into the closure, so nothing in it refers to the loop's
      // locals.
      control.OnMouseMove = [this, h = *move](TComponent& sender, TShiftState shift, int x, int y) {
        (this->*h)(sender, shift, x, y);
      };
      continue;
    }
    // Movement handlers have already left this pass and the variant has just two alternatives, so
    // std::get finds the one it asks for.
    TNotifyEvent event = [this, h = std::get<NotifyHandler>(handler)](TComponent& sender) {
      (this->*h)(sender);
    };
    // Each case casts to the class that owns the event, so a timer event bound to a label throws
    // std::bad_cast.
    switch (binding.Event) {
      case EventKind::OnClick:
        dynamic_cast<TControl&>(*component).OnClick = std::move(event);
        break;
      case EventKind::OnMouseEnter:
        dynamic_cast<TControl&>(*component).OnMouseEnter = std::move(event);
        break;
      case EventKind::OnMouseLeave:
        dynamic_cast<TControl&>(*component).OnMouseLeave = std::move(event);
        break;
      case EventKind::OnTimer:
        dynamic_cast<TTimer&>(*component).OnTimer = std::move(event);
        break;
      case EventKind::OnChange:
        dynamic_cast<TTrackBar&>(*component).OnChange = std::move(event);
        break;
      // Reached when a binding asks for OnMouseMove but names a handler with only a sender, such
      // as Label2Click.
      case EventKind::OnMouseMove:
        throw std::logic_error("a movement event needs a movement handler");
    }
  }
}

}  // namespace quorvel
