// gtest first: Xlib defines None as a macro, which gtest uses as a name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/linux/x11_event_trust.h"

namespace quorvel {
namespace {

// Atom numbers are handed out by the X server at run time, so Judge takes the drag messages as an
// argument. The four differ from one another and from kWmProtocols, so a mix-up between them
// changes a row's result.
constexpr DragMessages kDrag{.enter = 401, .position = 402, .leave = 403, .drop = 404};
constexpr Atom kWmProtocols = 300;

// One event as Judge sees it, with the belief expected. The message matters to the ClientMessage
// rows; those of other types carry None.
struct EventCase {
  const char* name;
  int type;
  bool synthetic;
  Atom message;
  Belief belief;
};

// Lets gtest print a failing row by its name instead of its bytes.
std::ostream& operator<<(std::ostream& os, const EventCase& c) {
  return os << c.name;
}

class EventBelief : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventBelief, FollowsWhoSentIt) {
  const EventCase& c = GetParam();
  // Plain values go in rather than an XEvent, so a row needs no display or window.
  EXPECT_EQ(Judge(c.type, c.synthetic, c.message, kDrag), c.belief);
}

// Pairs of rows show the synthetic flag deciding alone: MotionNotify gives Take without it and
// Drop with it, and ConfigureNotify gives Take and PlaceOnly. The ClientMessage rows all have the
// flag set, so there the atom decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventBelief,
    ::testing::Values(
        // What the server reports is what happened.
        EventCase{"a real movement", MotionNotify, false, None, Belief::Take},
        EventCase{"a real press", ButtonPress, false, None, Belief::Take},
        EventCase{"a real resize", ConfigureNotify, false, None, Belief::Take},
        EventCase{"a real destruction", DestroyNotify, false, None, Belief::Take},
        EventCase{"a real exposure", Expose, false, None, Belief::Take},
        // Made up by another client: proves nothing.
        EventCase{"a made-up movement", MotionNotify, true, None, Belief::Drop},
        EventCase{"a made-up press", ButtonPress, true, None, Belief::Drop},
        EventCase{"a made-up release", ButtonRelease, true, None, Belief::Drop},
        EventCase{"a made-up crossing", EnterNotify, true, None, Belief::Drop},
        EventCase{"a made-up destruction", DestroyNotify, true, None, Belief::Drop},
        EventCase{"a made-up unmapping", UnmapNotify, true, None, Belief::Drop},
        EventCase{"a made-up reparenting", ReparentNotify, true, None, Belief::Drop},
        EventCase{"a made-up selection request", SelectionRequest, true, None, Belief::Drop},
        EventCase{"a made-up keymap change", MappingNotify, true, None, Belief::Drop},
        // A window manager's news after moving the frame, or anyone's: a place.
        EventCase{"a made-up configure", ConfigureNotify, true, None, Belief::PlaceOnly},
        // Client messages only ever come from clients.
        EventCase{"a close request", ClientMessage, true, kWmProtocols, Belief::Take},
        EventCase{"a message of no type", ClientMessage, true, None, Belief::Take},
        EventCase{"a drag entering", ClientMessage, true, kDrag.enter, Belief::Drop},
        EventCase{"a drag moving", ClientMessage, true, kDrag.position, Belief::Drop},
        EventCase{"a drag leaving", ClientMessage, true, kDrag.leave, Belief::Drop},
        EventCase{"a drop", ClientMessage, true, kDrag.drop, Belief::Drop}),
    [](const ::testing::TestParamInfo<EventCase>& param) {
      // gtest allows letters, digits and underscores in a test name, so "a made-up press" becomes
      // a_made_up_press. Other punctuation in a new row's name would need replacing here too, and
      // two names must not become equal.
      std::string name = param.param.name;
      for (char& ch : name)
        ch = ch == ' ' || ch == '-' ? '_' : ch;
      return name;
    });

// A connection's resource ids share its base: 0x0140'0000 here, with the low 21
// bits its own.
constexpr XID kBase = 0x01400000;
// The base has none of these bits set, so the connection's ids run from 0x01400000 to 0x015fffff.
constexpr XID kMask = 0x001fffff;

// An error's code and id, and whether it is expected to count as being about something that is not
// the connection's own.
struct ErrorCase {
  const char* name;
  unsigned char code;
  XID resource;
  bool others;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) {
  return os << c.name;
}

class ErrorResource : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorResource, IsOthersOnlyOutsideTheConnectionsIds) {
  const ErrorCase& c = GetParam();
  // The other fields stay zero, the display pointer included, so the answer has to come from the
  // code and the id.
  XErrorEvent error{};
  error.error_code = c.code;
  error.resourceid = c.resource;
  EXPECT_EQ(AboutOthersResource(error, kBase, kMask), c.others);
}

// Clearing the mask's bits shows whose an id is: 0x0140001c leaves the base, while 0x00a00007
// leaves 0x00a00000 and kBase + kMask + 1 is 0x01600000. The code counts as well: the same
// 0x00a00007 is another's under BadWindow but not under BadValue, where X puts the offending value
// in that field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorResource,
    ::testing::Values(ErrorCase{"another client's window", BadWindow, 0x00a00007, true},
                      ErrorCase{"no window at all", BadWindow, 0, true},
                      ErrorCase{"another client's drawable", BadDrawable, 0x00a00007, true},
                      ErrorCase{"another client's pixmap", BadPixmap, 0x00c00001, true},
                      ErrorCase{"our own window", BadWindow, kBase | 0x1c, false},
                      ErrorCase{"our last id", BadGC, kBase | kMask, false},
                      ErrorCase{"the next connection's first id", BadWindow, kBase + kMask + 1,
                                true},
                      // Not about a resource: the game's own mistake, reported as before.
                      ErrorCase{"a bad value", BadValue, 0x00a00007, false},
                      ErrorCase{"a bad match", BadMatch, 0x00a00007, false},
                      ErrorCase{"a bad atom", BadAtom, 0x00a00007, false}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) {
      // Here the apostrophe is replaced and a hyphen is not: "our last id" becomes our_last_id, "a
      // bad value" a_bad_value.
      std::string name = param.param.name;
      for (char& ch : name)
        ch = ch == ' ' || ch == '\'' ? '_' : ch;
      return name;
    });

}  // namespace
}  // namespace quorvel
