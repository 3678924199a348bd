// The page's side of the game's browser room (platform/web/platform_web.cpp), linked
// into quorvel.js.
mergeInto(LibraryManager.library, {
  // "X" ended the game, or an error stopped it: the page says so.
  quorvel_tell_ended: function () {
    if (typeof Module.quorvelEnded === "function")
      Module.quorvelEnded();
  },
  quorvel_tell_failed: function (line) {
    if (typeof Module.quorvelFailed === "function")
      Module.quorvelFailed(UTF8ToString(line));
  },
  // Only the damaged rectangle is copied and put; the rest of the canvas keeps
  // what it showed.
  quorvel_put_on_canvas: function (pixels, width, height, x, y, w, h) {
    const canvas = Module.canvas;
    const frame = Module.quorvelFrame || (Module.quorvelFrame = {});
    if (frame.canvas !== canvas) {
      frame.canvas = canvas;
      frame.context = canvas.getContext("2d", {alpha: false});
      frame.image = null;
    }
    if (!frame.image || frame.image.width !== width || frame.image.height !== height)
      frame.image = frame.context.createImageData(width, height);
    const data = frame.image.data;
    for (let row = y; row < y + h; ++row) {
      const from = pixels + (row * width + x) * 4;
      data.set(HEAPU8.subarray(from, from + w * 4), (row * width + x) * 4);
    }
    frame.context.putImageData(frame.image, 0, 0, x, y, w, h);
  },
});
