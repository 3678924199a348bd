// The page's side of the canvas's layout (platform/web/canvas_fit.cpp), linked
// into quorvel.js.
mergeInto(LibraryManager.library, {
  quorvel_viewport_width: function () {
    return Math.floor(document.documentElement.clientWidth * devicePixelRatio);
  },
  quorvel_viewport_height: function () {
    return Math.floor(window.innerHeight * devicePixelRatio);
  },
  // The canvas at its size in CSS pixels that is exactly `width` x `height`
  // device pixels, its left edge on a whole device pixel of the centred place,
  // and placed again whenever the viewport changes.
  quorvel_fit_canvas: function (width, height) {
    const canvas = Module.canvas;
    function place() {
      const ratio = devicePixelRatio;
      const viewport = Math.floor(document.documentElement.clientWidth * ratio);
      canvas.style.width = width / ratio + "px";
      canvas.style.height = height / ratio + "px";
      canvas.style.marginLeft = Math.max(0, Math.floor((viewport - width) / 2)) / ratio + "px";
      canvas.style.marginTop = Math.round(16 * ratio) / ratio + "px";
    }
    place();
    window.addEventListener("resize", place);
  },
});
