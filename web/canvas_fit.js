// The page's side of the canvas's layout (platform/web/canvas_fit.cpp), linked
// into quorvel.js.
mergeInto(LibraryManager.library, {
  quorvel_viewport_width: function () {
    return Math.floor(document.documentElement.clientWidth * devicePixelRatio);
  },
  quorvel_viewport_height: function () {
    return Math.floor(window.innerHeight * devicePixelRatio);
  },
  // The canvas at its size in CSS pixels that is exactly its own size in device
  // pixels, its left edge on a whole device pixel of the centred place, and
  // placed again whenever the viewport or the device pixel ratio changes; the
  // game hears of each new ratio.
  quorvel_fit_canvas: function () {
    if (Module.quorvelPlace) {
      Module.quorvelPlace();
      return;
    }
    const canvas = Module.canvas;
    let placedAt = 0;
    function place() {
      const ratio = (placedAt = devicePixelRatio);
      const viewport = Math.floor(document.documentElement.clientWidth * ratio);
      canvas.style.width = canvas.width / ratio + "px";
      canvas.style.height = canvas.height / ratio + "px";
      const left = Math.max(0, Math.floor((viewport - canvas.width) / 2));
      canvas.style.marginLeft = left / ratio + "px";
      canvas.style.marginTop = Math.round(16 * ratio) / ratio + "px";
    }
    Module.quorvelPlace = place;
    place();
    // At a new ratio the canvas keeps its size on the page until the game has
    // drawn it anew, rather than showing the old one enlarged or shrunk.
    addEventListener("resize", () => {
      if (devicePixelRatio === placedAt)
        place();
    });
    // A query for the ratio as it stands changes once, when the ratio does. The
    // game's pass, which lays out a canvas of another size, comes first; the
    // canvas is placed for the new ratio after it, also where its size stays.
    (function watch() {
      matchMedia("(resolution: " + devicePixelRatio + "dppx)").addEventListener("change", () => {
        _quorvel_ratio_changed();
        setTimeout(place);
        watch();
      }, {once: true});
    })();
  },
});
