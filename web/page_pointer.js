// The page's side of the game's pointer (platform/web/page_pointer.cpp), linked
// into quorvel.js: the canvas's pointer events, each handed to the game with its
// place in CSS pixels from the canvas's top-left corner.
mergeInto(LibraryManager.library, {
  // Where a mouse last moved before the game listened: a pointer already
  // resting on the canvas as the game starts is there from its start, as on a
  // desktop, where the window opens under it.
  quorvel_listen_to_pointer__postset:
      'addEventListener("pointermove", function (event) {' +
      '  if (event.pointerType !== "touch") Module.quorvelPointerBefore = event;' +
      '}, true);',
  quorvel_listen_to_pointer: function () {
    const canvas = Module.canvas;
    const MOVE = 0, DOWN = 1, UP = 2, LEAVE = 3, CANCEL = 5;
    // The mouse's buttons as last told: the page tells a press only for the
    // first button held, the others come as movements with another `buttons`.
    let held = 0;
    function send(kind, event, button) {
      const rect = canvas.getBoundingClientRect();
      _quorvel_page_pointer(kind, event.pointerType === "touch" ? 1 : 0,
                            event.clientX - rect.left, event.clientY - rect.top, button,
                            event.pointerId);
    }
    // The buttons' bits in `buttons` (left, right, middle) and their numbers.
    const bits = [1, 2, 4];
    const numbers = [0, 2, 1];
    function buttons(event) {
      for (let i = 0; i < bits.length; ++i) {
        if ((held & bits[i]) !== (event.buttons & bits[i]))
          send((event.buttons & bits[i]) !== 0 ? DOWN : UP, event, numbers[i]);
      }
      held = event.buttons;
    }
    const touch = (event) => event.pointerType === "touch";
    canvas.addEventListener("pointerdown", (event) => {
      if (touch(event)) {
        // No mouse events made up from the touch, no scrolling or zooming by it.
        event.preventDefault();
        send(DOWN, event, 0);
        return;
      }
      // While the left button is held the canvas keeps the pointer, as a desktop
      // window holds it: its movements keep coming from outside, with their places.
      if (event.button === 0)
        canvas.setPointerCapture(event.pointerId);
      buttons(event);
    });
    canvas.addEventListener("pointermove", (event) => {
      send(MOVE, event, 0);
      if (!touch(event))
        buttons(event);
    });
    canvas.addEventListener("pointerup", (event) => {
      if (touch(event))
        send(UP, event, 0);
      else
        buttons(event);
    });
    canvas.addEventListener("pointercancel", (event) => {
      if (touch(event)) {
        send(CANCEL, event, 0);
        return;
      }
      buttons({pointerType: event.pointerType, clientX: event.clientX, clientY: event.clientY,
               pointerId: event.pointerId, buttons: 0});
      send(LEAVE, event, 0);
    });
    const before = Module.quorvelPointerBefore;
    if (before) {
      const rect = canvas.getBoundingClientRect();
      if (before.clientX >= rect.left && before.clientX < rect.right &&
          before.clientY >= rect.top && before.clientY < rect.bottom)
        send(MOVE, before, 0);
    }
    // A finger that lifts has left already.
    canvas.addEventListener("pointerleave", (event) => {
      if (!touch(event))
        send(LEAVE, event, 0);
    });
  },
});
