#!/usr/bin/env python3
"""Plays the page in a real headless Chromium, as a player would.

Serves the build folder on 127.0.0.1, starts Chromium through chromedriver, and
drives it with real input events dispatched by the browser (the DevTools
protocol's Input.dispatchMouseEvent). Every frame the page puts on the canvas is
read back in the page as it is put (the browser's putImageData, wrapped before
the page loads), so no frame is missed between two looks, and held pixel for
pixel to the model's frame after the same events: the model's form, driven
through the loop's door and drawn whole on the host (no damage, no caches, not
the game's painter), in the desktop's pixel format. Each check waits for the
state it judges and fails only when a generous deadline passes.

Then it plays the page offline: after one visit the server is gone and the
network cut (Network.emulateNetworkConditions), and a reload must still play;
a new build served at the same address must replace the kept files at the next
visit. Chromium must find the page installable (Page.getInstallabilityErrors).

Usage: browser_test.py SITE_DIR MODEL_FRAME
  SITE_DIR     the page as installed (build/web/site, or cmake --install's folder)
  MODEL_FRAME  the host's web_model_frame (build/test/tests/web/web_model_frame),
               which draws the model's frames
"""

import array
import base64
import collections
import http.server
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

# Sized for a busy 2-core machine: the page's first start compiles 2 MB of wasm.
START_DEADLINE = 90.0
STATE_DEADLINE = 30.0

FORM_W, FORM_H = 688, 446
FIELD_H = 153
LOST_POSITION = 140
BLACK, AQUA = (0, 0, 0), (0, 255, 255)
# Columns clear of every label but in the about screen; beside the banner.
CLEAR_COLUMNS = (4, 300, 686)
LEFT_OF_BANNER = 50

# Places the checks aim at, in form pixels.
ON_FIELD = (300, 146)  # rows 140..152 are the field in every layout
HAZARD = (2, 200)  # the bare background beside the field
ON_BOTTOM_BAND = (300, 440)  # the bottom band in every play layout
CLOSE_MARK = (677, 17)
ON_CLOCK = (20, 12)  # inside the clock at any size
ON_TOP_BAND = (300, 60)  # the bare top band in the lost layout
ON_BANNER = (300, 220)  # inside both of the banner's texts
LEFT_OF_BANNER_ON_FIELD = (40, 200)
ON_ABOUT_MARK = (640, 40)  # inside the about screen's "Т"
# Outside the canvas: above it, then above and left of it (inside the viewport).
ABOVE_CANVAS = (300, -10)
ABOVE_LEFT_OF_CANVAS = (-40, -10)
# On the field in the stored layout and at its first draw, on the bottom band
# from the second (the 400 ms tick of both the field and the clock) on.
RESTING_TIE = (300, 296)
# A phone: its viewport in CSS pixels and its device pixel ratio.
PHONE = (390, 844, 3)
# Loaded at a device pixel ratio of 2, the ratios the page is then given during
# play, as the browser's zoom or a move to another monitor gives them, and the
# factor each must draw at: its whole part, as the test's window (1000 x 800 CSS
# pixels) fits the form at 3; and where the pointer then moves, on the field in
# every layout, away from where it rested.
ELSEWHERE_ON_FIELD = (200, 144)
RATIO_CHANGES = ((1, 1, ELSEWHERE_ON_FIELD), (3, 3, ON_FIELD))

# Recorded in the page before its own scripts run: after each put, the whole
# canvas, run-length coded (to be held to the model's frame pixel for pixel), and
# the columns the quick checks read, sampled at the centre of each form pixel.
RECORDER = """
(() => {
  const frames = [];
  const whole = [];
  window.__frames = frames;
  // Every timeout the page sets, to tell when nothing of it runs any more.
  window.__timeouts = 0;
  const setTimeout = window.setTimeout;
  window.setTimeout = function (...args) {
    ++window.__timeouts;
    return setTimeout.apply(this, args);
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  const columns = %(columns)s;
  // A frame may be put as several rectangles in one go: it is read once they are
  // all put, when the page's task is over.
  let pending = false;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    if (!pending) {
      pending = true;
      queueMicrotask(() => {
        pending = false;
        record(this);
      });
    }
  };
  // Runs of equal colours over the rows one after another: pairs of 0xBBGGRR and
  // a count. The bands make long runs, so a frame keeps small.
  function encode(data) {
    const pixels = new Uint32Array(data.buffer, data.byteOffset, data.length >> 2);
    const runs = [];
    let colour = pixels[0] & 0xffffff, count = 0;
    for (let i = 0; i < pixels.length; ++i) {
      const c = pixels[i] & 0xffffff;
      if (c === colour) {
        ++count;
      } else {
        runs.push(colour, count);
        colour = c;
        count = 1;
      }
    }
    runs.push(colour, count);
    return Uint32Array.from(runs);
  }
  function record(context) {
    const canvas = context.canvas;
    const css = canvas.getBoundingClientRect();
    const f = Math.max(1, Math.round(canvas.width / %(form_width)d));
    const h = Math.floor(canvas.height / f);
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const frame = {i: frames.length, t: performance.now(), factor: f, width: canvas.width,
                   height: canvas.height, cols: {},
                   // Layout keeps sixty-fourths of a CSS pixel: a width of 688 / 3 CSS
                   // pixels is whole device pixels once snapped to them.
                   crisp: Math.round(css.width * devicePixelRatio) === canvas.width &&
                          Math.abs(css.width * devicePixelRatio - canvas.width) < 0.1};
    for (const x of columns) {
      const runs = [];
      for (let y = 0; y < h; ++y) {
        const at = ((y * f + (f >> 1)) * canvas.width + x * f + (f >> 1)) * 4;
        const c = [data[at], data[at + 1], data[at + 2]];
        const last = runs[runs.length - 1];
        if (last && last[0] === c[0] && last[1] === c[1] && last[2] === c[2] && last[4] === y - 1)
          last[4] = y;
        else
          runs.push([c[0], c[1], c[2], y, y]);
      }
      frame.cols[x] = runs;
    }
    whole.push(encode(data));
    frames.push(frame);
  }
  window.__wholeFrame = (i) => {
    const bytes = new Uint8Array(whole[i].buffer);
    let text = "";
    for (let at = 0; at < bytes.length; at += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return btoa(text);
  };
})();
""" % {
    "columns": json.dumps(CLEAR_COLUMNS + (LEFT_OF_BANNER,)),
    "form_width": FORM_W,
}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """The build folder over HTTP, counting the bytes it sends."""

    def __init__(self, folder, port=0):
        self.sent = 0
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {
                **http.server.SimpleHTTPRequestHandler.extensions_map,
                ".wasm": "application/wasm",
                ".js": "text/javascript",
                ".data": "application/octet-stream",
                ".webmanifest": "application/manifest+json",
            }

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def copyfile(self, source, outputfile):
                data = source.read()
                server.sent += len(data)
                outputfile.write(data)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """Headless Chromium through chromedriver's WebDriver endpoint."""

    def __init__(self, root, scale):
        self.port = free_port()
        # A fresh profile, and Chromium's crash reports and caches beside it
        # rather than under the user's home.
        profile = os.path.join(root, "profile-%d" % scale)
        environment = dict(os.environ, XDG_CONFIG_HOME=os.path.join(root, "config"),
                           XDG_CACHE_HOME=os.path.join(root, "cache"))
        self.driver = subprocess.Popen(
            ["chromedriver", "--port=%d" % self.port],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            env=environment,
        )
        self.base = "http://127.0.0.1:%d" % self.port
        wait_for(lambda: self._ready(), START_DEADLINE, "chromedriver to start")
        args = [
            "--headless=new",
            "--disable-gpu",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--user-data-dir=" + profile,
            "--window-size=1000,800",
            # The screen's density, as a high-DPI display gives it.
            "--force-device-scale-factor=%d" % scale,
        ]
        # Chromium's sandbox refuses to start as root; nowhere else is it left out.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        caps = {
            "capabilities": {
                "alwaysMatch": {
                    "browserName": "chrome",
                    "goog:chromeOptions": {"binary": shutil.which("chromium"), "args": args},
                }
            }
        }
        self.session = self._post("/session", caps)["sessionId"]

    def _ready(self):
        try:
            with urllib.request.urlopen(self.base + "/status", timeout=2) as r:
                return json.load(r)["value"]["ready"]
        except OSError:
            return False

    def _post(self, path, body):
        request = urllib.request.Request(
            self.base + path,
            data=json.dumps(body).encode(),
            headers={"Content-Type": "application/json"},
        )
        with urllib.request.urlopen(request, timeout=STATE_DEADLINE) as r:
            return json.load(r)["value"]

    def cdp(self, cmd, params=None):
        return self._post(
            "/session/%s/goog/cdp/execute" % self.session, {"cmd": cmd, "params": params or {}}
        )

    def js(self, script, *args):
        return self._post(
            "/session/%s/execute/sync" % self.session, {"script": script, "args": list(args)}
        )

    def go(self, url):
        self._post("/session/%s/url" % self.session, {"url": url})

    def close(self):
        try:
            urllib.request.urlopen(
                urllib.request.Request(self.base + "/session/" + self.session, method="DELETE"),
                timeout=STATE_DEADLINE,
            ).close()
        finally:
            self.driver.terminate()
            self.driver.wait(timeout=STATE_DEADLINE)


def wait_for(condition, deadline, what):
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(0.02)


def runs(frame, x):
    return [((r[0], r[1], r[2]), r[3], r[4]) for r in frame["cols"][str(x)]]


def stored_column():
    return [(BLACK, 0, 139), (AQUA, 140, 303), (BLACK, 304, 443), (AQUA, 444, 445)]


def play_column(position):
    column = []
    if position > 0:
        column.append((BLACK, 0, position - 1))
    column.append((AQUA, position, position + FIELD_H - 1))
    if position + FIELD_H <= FORM_H - 1:
        column.append((BLACK, position + FIELD_H, FORM_H - 1))
    return column


def shows_stored(frame):
    return all(runs(frame, x) == stored_column() for x in CLEAR_COLUMNS)


def play_position(frame):
    column = runs(frame, CLEAR_COLUMNS[1])
    position = column[0][2] + 1 if column[0][0] == BLACK else 0
    if all(runs(frame, x) == play_column(position) for x in CLEAR_COLUMNS):
        return position
    return None


def shows_lost(frame):
    lost = play_column(LOST_POSITION)
    outer = all(runs(frame, x) == lost for x in (CLEAR_COLUMNS[0], CLEAR_COLUMNS[2]))
    beside = runs(frame, LEFT_OF_BANNER)
    field = [r for r in beside if r[1] <= LOST_POSITION + FIELD_H - 1 and r[2] >= LOST_POSITION]
    return outer and field == [(AQUA, LOST_POSITION, LOST_POSITION + FIELD_H - 1)]


def model_positions(count):
    """The field's positions as the game draws them, from its seed at start."""
    seed, positions = 0, []
    for _ in range(count):
        seed = (seed * 134775813 + 1) % 2**32
        positions.append((seed * 140) >> 32)
    return positions


class Page:
    def __init__(self, browser, url):
        self.browser = browser
        self.url = url
        self.seen = 0
        self.queue = collections.deque()
        # Every frame read whole, each held to a model frame by its reader: for
        # the count of frames compared at this factor.
        self.read = set()

    def load(self):
        self.browser.go(self.url)
        self.seen = 0
        self.queue.clear()

    def frames(self, since=0):
        return self.browser.js("return (window.__frames || []).slice(arguments[0]);", since)

    def count(self):
        return self.browser.js("return (window.__frames || []).length;")

    def next_frame(self):
        """The next frame put after those already taken, or None while there is none."""
        if not self.queue:
            new = self.frames(self.seen)
            self.seen += len(new)
            self.queue.extend(new)
        return self.queue.popleft() if self.queue else None

    def coming_frames(self, what, deadline=STATE_DEADLINE):
        """Every frame from now on, as it comes; fails once `deadline` passes with
        none to hand."""
        end = time.monotonic() + deadline
        while True:
            frame = self.next_frame()
            if frame is not None:
                yield frame
                continue
            if time.monotonic() > end:
                raise AssertionError("gave up waiting: %s; %s" % (what, self.state()))
            time.sleep(0.02)

    def wait_frame(self, judge, what, deadline=STATE_DEADLINE):
        """The first frame from now on that `judge` accepts."""
        end = time.monotonic() + deadline
        while True:
            frame = self.next_frame()
            if frame is not None:
                if judge(frame):
                    return frame
                continue
            if time.monotonic() > end:
                raise AssertionError("no frame showed %s; %s" % (what, self.state()))
            time.sleep(0.02)

    def whole(self, frame):
        """Every pixel of a recorded frame, as RGB bytes row after row."""
        text = self.browser.js("return window.__wholeFrame(arguments[0]);", frame["i"])
        words = array.array("I", base64.b64decode(text))
        if sys.byteorder != "little":
            words.byteswap()
        colours, parts = {}, []
        for colour, count in zip(words[0::2], words[1::2]):
            rgb = colours.get(colour)
            if rgb is None:
                rgb = colours[colour] = bytes((colour & 255, colour >> 8 & 255, colour >> 16 & 255))
            parts.append(rgb * count)
        pixels = b"".join(parts)
        check(len(pixels) == frame["width"] * frame["height"] * 3,
              "frame %d was recorded with %d pixels" % (frame["i"], len(pixels) // 3))
        # A frame's number restarts with each load; the time it was put does not.
        self.read.add((frame["i"], frame["t"]))
        return pixels

    def state(self):
        """What the page says under the canvas, and how many frames it put."""
        return "the page says %r after %d frames" % tuple(self.browser.js(
            "return [document.getElementById('status').textContent,"
            " (window.__frames || []).length];"))

    def origin(self):
        rect = self.browser.js(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top];"
        )
        return rect

    def place(self, at):
        """The viewport's CSS pixel at the middle of form pixel `at` (which may lie
        outside the canvas)."""
        left, top, width = self.browser.js(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "return [r.left, r.top, r.width];"
        )
        per = width / FORM_W
        return left + (at[0] + 0.5) * per, top + (at[1] + 0.5) * per

    def mouse(self, kind, at, button="none", buttons=0):
        x, y = self.place(at)
        self.browser.cdp(
            "Input.dispatchMouseEvent",
            {
                "type": kind,
                "x": x,
                "y": y,
                "button": button,
                "buttons": buttons,
                "clickCount": 1 if kind != "mouseMoved" else 0,
            },
        )

    def touch(self, kind, at=None):
        """A finger: touchStart or touchMove at `at`, touchEnd lifting it."""
        points = []
        if at is not None:
            x, y = self.place(at)
            points = [{"x": x, "y": y, "id": 1}]
        self.browser.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def click_link(self, selector):
        """A real click on the middle of a link of the page, outside the canvas."""
        x, y = self.browser.js(
            "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];", selector)
        for kind, buttons in (("mousePressed", 1), ("mouseReleased", 0)):
            self.browser.cdp("Input.dispatchMouseEvent", {
                "type": kind, "x": x, "y": y, "button": "left", "buttons": buttons,
                "clickCount": 1})

    def move(self, at):
        self.mouse("mouseMoved", at)

    def click(self, at):
        self.move(at)
        self.mouse("mousePressed", at, "left", 1)
        self.mouse("mouseReleased", at, "left", 0)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def read_frames(data):
    """The frames of a multi-image binary PPM: (width, height, RGB bytes) each."""
    frames, at = [], 0
    while at < len(data):
        fields = []
        for _ in range(3):
            end = data.index(b"\n", at)
            fields.append(data[at:end])
            at = end + 1
        magic, size, depth = fields
        check(magic == b"P6" and depth == b"255", "the model's frame is no PPM")
        width, height = (int(v) for v in size.split())
        frames.append((width, height, data[at:at + width * height * 3]))
        at += width * height * 3
    return frames


class Model:
    """The model's frames at one factor, drawn whole on the host by web_model_frame,
    each after a script of steps (what happened to a fresh
    form: times, movements, clicks; see model_frame.cpp). Kept while they are used,
    within a budget."""

    BUDGET = 100 * 2**20
    BATCH = 8

    def __init__(self, tool, scale):
        self.tool = tool
        self.scale = scale
        self.kept = collections.OrderedDict()

    def frames(self, scripts):
        missing = [s for s in dict.fromkeys(scripts) if s not in self.kept]
        for at in range(0, len(missing), self.BATCH):
            batch = missing[at:at + self.BATCH]
            drawn = subprocess.run(
                [self.tool, str(self.scale), "-", "--scripts"],
                input="".join(s + "\n" for s in batch).encode(),
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
            )
            check(drawn.returncode == 0, "web_model_frame failed on %r: %s"
                  % (batch, drawn.stderr.decode(errors="replace").strip()))
            frames = read_frames(drawn.stdout)
            check(len(frames) == len(batch), "web_model_frame drew %d frames of %d"
                  % (len(frames), len(batch)))
            for script, (_, _, pixels) in zip(batch, frames):
                self.kept[script] = pixels
        result = []
        for script in scripts:
            self.kept.move_to_end(script)
            result.append(self.kept[script])
        while len(self.kept) > len(result) and \
                sum(len(p) for p in self.kept.values()) > self.BUDGET:
            self.kept.popitem(last=False)
        return result

    def frame(self, script):
        return self.frames([script])[0]


def differing(a, b, width, factor):
    """How many pixels of two RGB frames differ, and the first that does, in form pixels."""
    row = width * 3
    if len(a) != len(b):
        return max(len(a), len(b)) // 3, None
    count, first = 0, None
    for top in range(0, len(a), row):
        if a[top:top + row] == b[top:top + row]:
            continue
        for i in range(top, top + row, 3):
            if a[i:i + 3] != b[i:i + 3]:
                count += 1
                if first is None:
                    first = ((i // 3) % width // factor, (i // 3) // width // factor)
    return count, first


def rows_differing(a, b, width):
    row = width * 3
    if len(a) != len(b):
        return len(a) + len(b)
    return sum(a[top:top + row] != b[top:top + row] for top in range(0, len(a), row))


def describe_miss(frame, shown, model, tried):
    """Why no script of `tried` gives the frame: the closest one and how far off."""
    if not tried:
        return "frame %d: no model frame to compare with" % frame["i"]
    tried = tried[:30]
    width = frame["width"]
    nearest = min(tried, key=lambda s: rows_differing(shown, model.frame(s), width))
    count, at = differing(shown, model.frame(nearest), width, frame["factor"])
    return ("frame %d (%.0f ms) differs from the model's in %d pixels, first at %r, after %r "
            "(the closest of %d)" % (frame["i"], frame["t"], count, at, nearest, len(tried)))


# The first frame is the stored layout, with the clock at 0:00 or a few ticks on;
# one that comes late on a busy machine shows a later step of the game.
FIRST_FRAME_TICKS = 50
# The growth: 16 steps of 200 ms; the 17th switches it off.
GROWTH_STEP = 200
GROWTH_STEPS = 16
GROWTH_TIME = GROWTH_STEP * (GROWTH_STEPS + 1)
# Model time between steps taken once nothing runs any more (after the growth):
# more than a double click's time, so that no two clicks pair.
QUIET_STEP = 1000


def match_script(page, model, frame, scripts, what):
    """The index of the first of `scripts` whose model frame the page's frame is,
    pixel for pixel. Frames are drawn as they are first needed, a few ahead, so
    following a game frame by frame draws each model frame once."""
    shown = page.whole(frame)
    for i, script in enumerate(scripts):
        if script not in model.kept:
            model.frames(scripts[i:i + Model.BATCH])
        if model.frame(script) == shown:
            return i
    raise AssertionError("%s: %s" % (what, describe_miss(frame, shown, model, scripts)))


def follow(page, model, scripts, what, reached, deadline=STATE_DEADLINE):
    """Holds every frame from now on to the model's: each must be the frame of one
    of `scripts`, at or after the last one's, until `reached(frame, index)` holds.
    Gives that frame."""
    at = 0
    for frame in page.coming_frames(what, deadline):
        at += match_script(page, model, frame, scripts[at:], what)
        if reached(frame, at):
            return frame


def shown_layout(frame):
    """The field's position a frame of play shows, STORED for the stored layout,
    None when it shows neither."""
    position = play_position(frame)
    if position is not None:
        return position
    return STORED if shows_stored(frame) else None


STORED = "stored"
POSITIONS = model_positions(2000)


class Play:
    """A game in play as the model follows it: the script up to its start, then
    how often its field mover (Timer1) and its clock (Timer2) have fired. The
    field mover's ticks are every other clock tick's; where a wait of the page
    overran several periods, each due timer fired once, so the clock may fall
    behind the time and the field mover fires between half as often as the clock
    and as often. Each pass of the page's loop fires each timer once at most and
    puts one frame at most; a pass whose tick changes nothing that shows (the
    clock under the field) puts none. So every frame of play must be the model's
    one tick on from a state the last frame showed, or the same; the states kept
    are all those the last frame may stand for."""

    def __init__(self, prefix, draws_before, position, layout):
        self.prefix = prefix
        self.draws_before = draws_before
        self.states = {(0, 0)}
        # The layout after each draw: a draw equal to the slider's position
        # changes nothing.
        self.layouts = [layout]
        for value in POSITIONS[draws_before:]:
            if value != position:
                position = layout = value
            self.layouts.append(layout)

    def script(self, state):
        clock, draws = state
        return ("%s Timer1:%d Timer2:%d" % (self.prefix, draws, clock)).strip()

    @staticmethod
    def ticks(state):
        """The states one clock tick on: the field mover fired with it or not."""
        clock, draws = state
        return [(clock + 1, d) for d in (draws, draws + 1) if (clock + 1) // 2 <= d <= clock + 1]

    def described(self):
        clocks = sorted({c for c, _ in self.states})
        draws = sorted({d for _, d in self.states})
        return "%s clock ticks, %s draws" % (
            "/".join(str(c) for c in clocks), "/".join(str(d) for d in draws))

    def judge(self, page, model, frame, what, ticks=1):
        """Holds a frame of play to the model's: a state of the last frame, or one
        `ticks` clock ticks on at most (many for the first frame of a load, which
        may come late). Gives the layout it shows."""
        layout = shown_layout(frame)
        reach, near = set(self.states), set(self.states)
        for _ in range(ticks):
            near = {n for s in near for n in self.ticks(s)}
            reach |= near
        # A frame that shows no layout is held to the model's next states, to say
        # where it differs.
        candidates = sorted(s for s in reach if layout is None or self.layouts[s[1]] == layout)
        check(candidates, "%s: frame %d shows the field at %r, which the model's field does "
              "not reach from draw %d" % (what, frame["i"], layout,
                                          self.draws_before + min(d for _, d in self.states)))
        shown = page.whole(frame)
        scripts = [self.script(s) for s in candidates]
        frames = model.frames(scripts)
        matched = {s for s, f in zip(candidates, frames) if f == shown}
        if not matched:
            raise AssertionError("%s: %s" % (what, describe_miss(frame, shown, model, scripts)))
        # And the states ticks on that look the same: their passes put no frame.
        todo = matched
        while todo:
            further = sorted({n for s in todo for n in self.ticks(s)
                              if n not in matched and self.layouts[n[1]] == layout})
            todo = {n for n, f in zip(further, model.frames([self.script(n) for n in further]))
                    if f == shown}
            matched |= todo
        self.states = matched
        return layout

    def follow(self, page, model, what, until=None, reached=None, deadline=STATE_DEADLINE):
        """Holds every frame from now on to the model's; stops at a frame that
        `until` accepts (handed back unjudged) or once `reached(layout)` holds."""
        for frame in page.coming_frames(what, deadline):
            if until is not None and until(frame):
                return frame
            layout = self.judge(page, model, frame, what)
            if reached is not None and reached(layout):
                return frame

    def lose(self, page, model, frame, steps, what):
        """Holds the frame that shows the loss to the model's after `steps` (the
        movements that lost) from a state the last frame of play showed: the
        movement is handled before any timer of its pass, and the loss stops them.
        Gives the lost script and its state."""
        candidates = sorted(self.states)
        scripts = ["%s %s" % (self.script(s), steps) for s in candidates]
        i = match_script(page, model, frame, scripts, what)
        self.states = {candidates[i]}
        return scripts[i], candidates[i]


def transition(page, model, what, previous, script, act):
    """`act` must make the page go from the frame `previous` to the model's frame
    after `script`, showing nothing else on the way. Gives the new frame."""
    expected = model.frame(script)
    check(expected != previous, "%s changes nothing in the model" % what)
    act()
    end = time.monotonic() + STATE_DEADLINE
    while True:
        frame = page.next_frame()
        if frame is None:
            if time.monotonic() > end:
                raise AssertionError("no frame showed %s; %s" % (what, page.state()))
            time.sleep(0.02)
            continue
        shown = page.whole(frame)
        if shown == expected:
            return expected
        if shown != previous:
            count, at = differing(shown, expected, frame["width"], frame["factor"])
            raise AssertionError("%s: frame %d is neither the state before nor after; it "
                                 "differs from the model's after in %d pixels, first at %r"
                                 % (what, frame["i"], count, at))


def xy(place):
    return "%d,%d" % place


def first_frame(page, model, scale, what, first=None):
    """Waits for the first frame of a load (unless it is given) and holds it to
    the model's at the counts it shows; gives the game that follows it."""
    if first is None:
        first = page.wait_frame(lambda f: True, what, START_DEADLINE)
    check(first["factor"] == scale and first["width"] == FORM_W * scale,
          "the canvas is not the form at factor %d: %r" % (scale, first))
    check(first["crisp"], "the canvas is scaled on its way to the screen")
    game = Play("", 0, 0, STORED)
    layout = game.judge(page, model, first, what, FIRST_FRAME_TICKS)
    print("ok: %s, at factor %d, pixel for pixel the model's after %s%s"
          % (what, first["factor"], game.described(),
             " (the stored layout)" if layout == STORED else ""))
    return first, game


def grow(page, model, lost, lost_at, what):
    """Holds every frame of the growth to the model's, in order, until the clock is
    at 72 points; then nothing may be drawn. Gives the grown frame's script."""
    scripts = ["%s %d" % (lost, lost_at + GROWTH_STEP * n) for n in range(GROWTH_STEPS + 1)]
    seen = set()

    def grown(frame, n):
        seen.add(n)
        return n == GROWTH_STEPS
    frame = follow(page, model, scripts, what, grown, STATE_DEADLINE + GROWTH_TIME / 1000)
    check(len(seen) >= 3, "%s: the clock was not seen growing: steps %r" % (what, sorted(seen)))
    settled = wait_for(lambda: quiet(page, 1.0), STATE_DEADLINE, "the page to stop drawing")
    check(settled["i"] == frame["i"], "%s: the page drew after the clock reached 72 points"
          % what)
    return scripts[-1], sorted(seen)


def play(page, server, scale, tool):
    results = {}
    model = Model(tool, scale)
    sent_before = server.sent
    page.load()
    first, game = first_frame(page, model, scale, "the first frame")
    results["first frame after navigation (ms)"] = round(first["t"], 1)
    results["transferred on load (bytes)"] = server.sent - sent_before

    # The field's sequence: every frame of play is the model's, the field at the
    # model's positions in order.
    page.move(ON_FIELD)
    shown = []

    def moved(layout):
        if layout != STORED and (not shown or shown[-1] != layout):
            shown.append(layout)
        return len(shown) >= 5
    game.follow(page, model, "a frame of play", reached=moved)
    print("ok: the field moves through the model's positions %r, every frame the model's "
          "(%s)" % (shown, game.described()))

    # Pressed on the field, dragged out above the canvas and on to its left, and
    # released there: the field held the pointer, with its true places outside
    # the canvas, so nothing is lost and no click happens.
    page.mouse("mousePressed", ON_FIELD, "left", 1)
    for place in (ABOVE_CANVAS, ABOVE_LEFT_OF_CANVAS):
        page.mouse("mouseMoved", place, "none", 1)
    page.mouse("mouseReleased", ABOVE_LEFT_OF_CANVAS, "left", 0)
    dragged = []

    def moved_on(layout):
        if layout != STORED and (not dragged or dragged[-1] != layout):
            dragged.append(layout)
        return len(dragged) >= 4
    game.follow(page, model, "a frame of play after a drag out released outside",
                until=shows_lost, reached=moved_on)
    check(len(dragged) >= 4, "a drag out of the canvas released outside lost the game")
    print("ok: a press on the field dragged out above and left of the canvas, released there, "
          "loses nothing (%s)" % game.described())

    # A movement onto the bottom band loses: the lost layout and the banner, the
    # clock stopped at the tick the page showed last.
    page.move(ON_BOTTOM_BAND)
    frame = game.follow(page, model, "a frame of play before the loss", until=shows_lost)
    lost, (ticks, draws) = game.lose(
        page, model, frame, "move:%s move:%s" % (xy(ON_FIELD), xy(ON_BOTTOM_BAND)),
        "the lost layout")
    print("ok: a movement onto a band loses after %d clock ticks, the banner shows" % ticks)

    # The clock grows to 72 points, every frame the model's, then nothing is drawn.
    script, steps = grow(page, model, lost, 0, "the growth")
    print("ok: the clock grew to 72 points through the model's steps %r, then nothing of the "
          "page ran" % steps)

    # Hovers and the about screen, each frame the model's after the same events.
    frame = model.frame(script)
    now = GROWTH_TIME + QUIET_STEP
    for what, event, place in (
            ("the close mark hovered", "move", CLOSE_MARK),
            ("the close mark left", "move", ON_TOP_BAND),
            ("the banner hovered", "move", ON_BANNER),
            ("the banner left", "move", LEFT_OF_BANNER_ON_FIELD),
            ("the about screen shown", "click", ON_CLOCK),
            ("the about screen's mark hovered", "move", ON_ABOUT_MARK),
            ("the about screen hidden", "click", ON_ABOUT_MARK)):
        script = "%s %d %s:%s" % (script, now, event, xy(place))
        act = page.move if event == "move" else page.click
        frame = transition(page, model, what, frame, script, lambda: act(place))
        now += QUIET_STEP
        print("ok: %s, the model's frame" % what)

    # A click on the field starts again: the finished game's clock becomes the
    # best result, and every frame of the new game is the model's.
    restarted_at = now
    again = Play("%s %d click:%s" % (script, restarted_at, xy(ON_FIELD)),
                 draws, LOST_POSITION, LOST_POSITION)
    positions = set()

    def moving(layout):
        if layout != LOST_POSITION:
            positions.add(layout)
        return len(positions) >= 3
    page.click(ON_FIELD)
    again.follow(page, model, "a frame of the new game", reached=moving)
    print("ok: a click on the field starts a new game with the best result, every frame the "
          "model's")

    # In the new game a movement onto the background beside the field loses; the
    # lost layout shows the best result whole.
    page.move(HAZARD)
    frame = again.follow(page, model, "a frame of the new game before the loss", until=shows_lost)
    lost, _ = again.lose(page, model, frame, "move:%s" % xy(HAZARD),
                         "the lost layout of the new game")
    script, _ = grow(page, model, lost, restarted_at, "the growth in the new game")
    print("ok: a movement onto the background loses, the best result kept, the clock grown again")

    # "X" ends the game: the page offers to start again, and draws nothing more;
    # its last frame is the model's once "X" was clicked.
    now = restarted_at + GROWTH_TIME + QUIET_STEP
    hovered = "%s %d move:%s" % (script, now, xy(CLOSE_MARK))
    transition(page, model, "the close mark hovered", model.frame(script), hovered,
               lambda: page.move(CLOSE_MARK))
    page.click(CLOSE_MARK)
    wait_for(
        lambda: "Начать снова" in page.browser.js(
            "return document.getElementById('status').textContent;"),
        STATE_DEADLINE,
        "the offer to start again",
    )
    ended = page.count()
    check(quiet(page, 1.0) is not None and page.count() == ended, "the page drew after X")
    last = page.frames(ended - 1)[0]
    closed = "%s %d click:%s" % (hovered, now + QUIET_STEP, xy(CLOSE_MARK))
    shown = page.whole(last)
    check(shown == model.frame(closed), "the last frame is not the model's after X: %s"
          % describe_miss(last, shown, model, [closed]))
    print("ok: X ends the game, nothing of it runs, and the page offers to start again")

    # Starting again loads the page anew: the model's first frame once more.
    page.click_link("#status a")
    page.seen = 0
    page.queue.clear()
    wait_for(lambda: first_of_new_load(page), START_DEADLINE, "the page again")
    first_frame(page, model, scale, "the first frame after starting again")
    return results


def tie(page, scale, tool):
    """The pointer resting on RESTING_TIE from the first frame: the field's and the
    clock's events of 400 ms fall due together, and the resting pointer is
    judged after both, as on the desktops: the clock stops at "0:04" and the
    next game's best result is "0:04". The page is made to start slowly (its
    processor throttled until the game has laid the canvas out): the game's time
    begins with its loop, so a slow start leaves the clock no step behind.

    A pass of the page that comes a clock step late fires each due timer once,
    as on the desktops, and the clock then lags the field: on a busy machine,
    or at factor 2, where reading each frame back takes this test 40 to 100 ms.
    So the case is played at factor 1, and played again when a pass came late."""
    model = Model(tool, scale)
    # Where the canvas lies once laid out, as in every load at this scale.
    page.load()
    page.wait_frame(lambda f: True, "the first frame", START_DEADLINE)
    resting = page.place(RESTING_TIE)
    script = "300 move:%s %d" % (xy(RESTING_TIE), 400 + GROWTH_TIME + QUIET_STEP)
    failure = "never played"
    for _ in range(3):
        page.browser.cdp("Emulation.setCPUThrottlingRate", {"rate": 8})
        try:
            page.load()
            # A mouse already resting there, before the game listens.
            page.browser.cdp("Input.dispatchMouseEvent", {
                "type": "mouseMoved", "x": resting[0], "y": resting[1], "button": "none",
                "buttons": 0, "clickCount": 0})
            wait_for(lambda: page.browser.js(
                "const c = document.getElementById('canvas'); return c && c.style.width;"),
                START_DEADLINE, "the canvas to be laid out")
        finally:
            page.browser.cdp("Emulation.setCPUThrottlingRate", {"rate": 1})
        _, game = first_frame(page, model, scale, "the first frame of a slow start")
        in_time = True
        for frame in page.coming_frames("a frame before the loss"):
            if shows_lost(frame):
                break
            game.judge(page, model, frame, "a frame before the loss")
            # Draws ahead of half the clock's ticks: a pass came late.
            in_time = in_time and any(draws == clock // 2 for clock, draws in game.states)
        settled = wait_for(lambda: quiet(page, 1.0), STATE_DEADLINE + GROWTH_TIME / 1000,
                           "the growth to end")
        # The growth's frames were not followed: the next game's come after them.
        page.seen = page.count()
        page.queue.clear()
        shown = page.whole(settled)
        if in_time and shown == model.frame(script):
            break
        failure = ("the frozen clock is not the desktop's \"0:04\": %s (every pass in time: %s)"
                   % (describe_miss(settled, shown, model, [script]), in_time))
    else:
        raise AssertionError(failure)
    again = Play("%s click:%s" % (script, xy(ON_FIELD)), 2, LOST_POSITION, LOST_POSITION)
    page.click(ON_FIELD)
    again.follow(page, model, "the first frame of the next game", reached=lambda layout: True)
    print("ok: resting where the field leaves at the clock's tick of 400 ms, after a slow "
          "start, the clock stops at \"0:04\" and the best result is \"0:04\"")


def phone(server, root, tool):
    """The page on a phone, played by a finger: the canvas wholly in the viewport
    at the largest whole factor of device pixels that fits, crisp; a finger
    resting on the field does not lose, moved onto a band it loses, a tap on the
    field starts again; every frame the model's."""
    width, height, ratio = PHONE
    factor = max(1, min((width * ratio) // FORM_W, (height * ratio) // FORM_H, ratio))
    browser = Browser(root, 1)
    try:
        browser.cdp("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True})
        browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        browser.cdp("Page.enable")
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        page = Page(browser, "http://127.0.0.1:%d/quorvel.html" % server.port)
        model = Model(tool, factor)
        page.load()
        first, game = first_frame(page, model, factor, "the first frame on a phone")
        left, top, right, bottom, view_w, view_h, scroll_w, scroll_h = browser.js(
            "const r = document.getElementById('canvas').getBoundingClientRect();"
            "const d = document.documentElement;"
            "return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight,"
            " d.scrollWidth, d.scrollHeight];")
        check(left >= 0 and top >= 0 and right <= view_w and bottom <= view_h,
              "the canvas (%r) is not wholly in the %r x %r viewport"
              % ((left, top, right, bottom), view_w, view_h))
        check(abs((left + right) / 2 - view_w / 2) <= 1 / ratio,
              "the canvas is not centred across the viewport: %r to %r of %r"
              % (left, right, view_w))
        check(scroll_w <= view_w and scroll_h <= view_h,
              "the page scrolls: %r x %r in a %r x %r viewport" % (scroll_w, scroll_h, view_w,
                                                                  view_h))
        print("ok: on a %d x %d phone at ratio %d the canvas is wholly in the viewport, centred, "
              "at factor %d, crisp" % (width, height, ratio, factor))

        page.touch("touchStart", ON_FIELD)
        shown = []

        def moved(layout):
            if layout != STORED and (not shown or shown[-1] != layout):
                shown.append(layout)
            return len(shown) >= 4
        game.follow(page, model, "a frame of play under a resting finger", until=shows_lost,
                    reached=moved)
        check(len(shown) >= 4, "a finger resting on the field lost")
        print("ok: a finger resting on the field does not lose (%s)" % game.described())

        page.touch("touchMove", ON_BOTTOM_BAND)
        frame = game.follow(page, model, "a frame of play before the finger's loss",
                            until=shows_lost)
        lost, (_, draws) = game.lose(
            page, model, frame, "move:%s move:%s" % (xy(ON_FIELD), xy(ON_BOTTOM_BAND)),
            "the lost layout under a finger")
        page.touch("touchEnd")
        script, _ = grow(page, model, lost, 0, "the growth on a phone")
        print("ok: a finger moved onto a band loses")

        now = GROWTH_TIME + QUIET_STEP
        again = Play("%s %d click:%s" % (script, now, xy(ON_FIELD)), draws, LOST_POSITION,
                     LOST_POSITION)
        positions = set()

        def moving(layout):
            if layout != LOST_POSITION:
                positions.add(layout)
            return len(positions) >= 3
        page.touch("touchStart", ON_FIELD)
        page.touch("touchEnd")
        again.follow(page, model, "a frame of the game a tap started", reached=moving)
        print("ok: a tap on the field starts a new game, every frame the model's")
    finally:
        browser.close()


def frame_at(frame, factors, what):
    """Checks that a frame is the whole form at one of `factors` (the last is the
    new ratio's), crisp at that one: until the page follows the new ratio, the
    canvas it had is scaled to the size it had on the page. Gives its factor."""
    factor = frame["factor"]
    check(factor in factors and frame["width"] == FORM_W * factor and
          frame["height"] == FORM_H * factor,
          "%s: frame %d: the canvas is %d x %d, not the form at factor %s"
          % (what, frame["i"], frame["width"], frame["height"],
             " or ".join(str(f) for f in factors)))
    check(factor != factors[-1] or frame["crisp"],
          "%s: frame %d: the canvas is scaled on its way to the screen" % (what, frame["i"]))
    return factor


def play_across(page, model, game, before, after, what, moved_to=None):
    """Holds every frame of play from now on to the model's at the canvas's factor:
    at `before` until the page follows the new ratio, then only at `after`. At the
    first frame there, the pointer moves to `moved_to` on the field, which must
    lose nothing; returns once the field has shown three layouts there."""
    end = time.monotonic() + STATE_DEADLINE
    followed = before == after
    shown = []
    for frame in page.coming_frames(what, 2 * STATE_DEADLINE):
        factor = frame_at(frame, (after,) if followed else (before, after), what)
        if factor != after:
            check(time.monotonic() < end, "%s: the canvas stayed at factor %d, %d x %d, "
                  "after the ratio changed" % (what, factor, frame["width"], frame["height"]))
        elif not followed:
            followed = True
            page.move(moved_to)
        layout = game.judge(page, model(factor), frame, what)
        if factor == after and layout != STORED and (not shown or shown[-1] != layout):
            shown.append(layout)
        if len(shown) >= 3:
            return frame


def give_ratio(browser, ratio):
    """Gives the page another device pixel ratio, as a move to another monitor does.
    Chromium's emulation takes a new ratio silently and tells the page's media
    queries of it only as the viewport's size changes: so the viewport then
    changes by a CSS pixel in width too."""
    width, height = browser.js("return [innerWidth, innerHeight];")
    for w in (width, width - 1 if width % 2 == 0 else width + 1):
        browser.cdp("Emulation.setDeviceMetricsOverride", {
            "width": w, "height": height, "deviceScaleFactor": ratio, "mobile": False})


def kept_its_size(browser, what):
    """Checks that the canvas kept the form's size on the page at every rendering
    since the page was loaded: here each factor is its ratio, so the canvas is
    688 CSS pixels wide whatever its size in device pixels, as it must look to the
    player while the ratio changes."""
    widths = browser.js("return window.__widths;")
    check(widths and all(w == FORM_W for w in widths),
          "%s: the canvas was %r CSS pixels wide on the page" % (what, widths))


def ratio_changes(server, root, tool):
    """Loaded at a device pixel ratio of 2, the page is given other ratios during play
    (Emulation.setDeviceMetricsOverride), and 2 again while the clock grows after
    a loss: each time the canvas takes the form's size at the factor of the new
    ratio, crisp, keeping its size on the page; every frame is the model's whole
    form at the canvas's factor, and the game goes on (the clock runs on, a
    movement on the field loses nothing, one onto a band loses, a click on the
    field starts again), as if the page had been loaded at that ratio."""
    models = {}

    def model(factor):
        return models.setdefault(factor, Model(tool, factor))
    browser = Browser(os.path.join(root, "ratios"), 2)
    try:
        browser.cdp("Page.enable")
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        page = Page(browser, "http://127.0.0.1:%d/quorvel.html" % server.port)
        page.load()
        _, game = first_frame(page, model(2), 2, "the first frame at ratio 2")
        browser.js("window.__widths = [];"
                   "new ResizeObserver((seen) => __widths.push(seen[0].contentRect.width))"
                   ".observe(document.getElementById('canvas'));")
        page.move(ON_FIELD)
        play_across(page, model, game, 2, 2, "a frame of play at ratio 2")
        factor = 2
        for ratio, after, place in RATIO_CHANGES:
            give_ratio(browser, ratio)
            play_across(page, model, game, factor, after,
                        "a frame of play after the ratio went to %d" % ratio, place)
            factor = after
            kept_its_size(browser, "after the ratio went to %d" % ratio)
            print("ok: the ratio changed to %d during play: the canvas follows at factor %d, "
                  "keeping its size on the page, every frame the model's, the game plays on "
                  "(%s)" % (ratio, factor, game.described()))

        page.move(ON_BOTTOM_BAND)
        frame = game.follow(page, model(factor), "a frame of play before the loss",
                            until=shows_lost)
        lost, (_, draws) = game.lose(
            page, model(factor), frame,
            "move:%s move:%s" % (xy(place), xy(ON_BOTTOM_BAND)),
            "the lost layout at factor %d" % factor)

        # Back to the ratio of the load while the clock grows.
        give_ratio(browser, 2)
        what = "a frame of the growth as the ratio goes back to 2"
        scripts = ["%s %d" % (lost, GROWTH_STEP * n) for n in range(GROWTH_STEPS + 1)]
        at = 0
        followed = False
        for frame in page.coming_frames(what, STATE_DEADLINE + GROWTH_TIME / 1000):
            shown_at = frame_at(frame, (2,) if followed else (factor, 2), what)
            followed = shown_at == 2
            at += match_script(page, model(shown_at), frame, scripts[at:], what)
            if followed and at == GROWTH_STEPS:
                break
        kept_its_size(browser, "after the ratio went back to 2")
        print("ok: a movement onto a band loses at factor %d, and the growth goes on at "
              "factor 2 once the ratio is 2 again, every frame the model's" % factor)

        now = GROWTH_TIME + QUIET_STEP
        again = Play("%s %d click:%s" % (scripts[-1], now, xy(ON_FIELD)), draws, LOST_POSITION,
                     LOST_POSITION)
        page.click(ON_FIELD)
        positions = set()

        def moving(layout):
            if layout != LOST_POSITION:
                positions.add(layout)
            return len(positions) >= 2
        again.follow(page, model(2), "a frame of the game a click started at ratio 2",
                     reached=moving)
        print("ok: back at ratio 2, a click on the field starts a new game, every frame the "
              "model's")
    finally:
        browser.close()


def first_of_new_load(page):
    state = page.browser.js(
        "return [performance.getEntriesByType('navigation')[0].type, (window.__frames||[])[0]];"
    )
    if state[0] == "reload" and state[1]:
        return state[1]
    return None


def quiet(page, seconds):
    """The last frame once for `seconds` no frame came and no timeout was set; None
    while either goes on."""
    activity = "return [(window.__frames || []).length, window.__timeouts];"
    count, timeouts = page.browser.js(activity)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(0.05)
        if page.browser.js(activity) != [count, timeouts]:
            return None
    frames = page.frames(count - 1) if count else []
    return frames[-1] if frames else None


# What the installed page holds, and nothing else: each file beside its gzip
# form where it has one. The build's own files (its cache, its compile commands)
# must not be served.
PAGE_FILES = ("quorvel.html", "quorvel.js", "quorvel.wasm", "licences.txt",
              "quorvel.webmanifest", "quorvel-worker.js", "quorvel-192.png", "quorvel-512.png")
SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# What the page's service worker keeps, as the page sees it; read a look late,
# as the caches answer in a promise.
KEPT = """
(async () => {
  const names = await caches.keys();
  const counts = [];
  for (const name of names)
    counts.push((await (await caches.open(name)).keys()).length);
  window.__kept = {controlled: !!navigator.serviceWorker.controller, names: names,
                   counts: counts, html: document.documentElement.outerHTML};
})();
return window.__kept || null;
"""


def kept_files(folder):
    """The files the folder's service worker keeps, and the name of its cache."""
    with open(os.path.join(folder, "quorvel-worker.js"), encoding="utf-8") as f:
        text = f.read()
    cache = re.search(r'const CACHE = "([^"]+)";', text)
    files = re.search(r"const FILES = \[(.*?)\];", text, re.S)
    check(cache and files, "the service worker names no cache or files")
    return cache.group(1), re.findall(r'"([^"]+)"', files.group(1))


def wait_kept(browser, folder, what):
    """Waits until the page is controlled by the folder's worker and its cache, the
    only one, holds every file the worker keeps."""
    cache, files = kept_files(folder)

    def done():
        state = browser.js(KEPT)
        return state if state and state["controlled"] and state["names"] == [cache] and \
            state["counts"] == [len(files)] else None
    return wait_for(done, START_DEADLINE, what)


def network(browser, online):
    browser.cdp("Network.emulateNetworkConditions", {
        "offline": not online, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def another_build(folder, into):
    """The installed page as a new build would change it: a changed page and the
    worker the build writes for it."""
    shutil.copytree(folder, into)
    marker = "<!-- another build -->"
    with open(os.path.join(into, "quorvel.html"), "r+", encoding="utf-8") as f:
        text = f.read().replace('<html lang="ru">', '<html lang="ru">' + marker, 1)
        check(marker in text, "the page has no <html lang=\"ru\"> to mark")
        f.seek(0)
        f.write(text)
        f.truncate()
    _, files = kept_files(folder)
    made = subprocess.run(
        ["cmake", "-DTEMPLATE=" + os.path.join(SOURCE_ROOT, "web", "quorvel-worker.js.in"),
         "-DOUTPUT=" + os.path.join(into, "quorvel-worker.js"), "-DFOLDER=" + into,
         "-DFILES=" + ";".join(files), "-P", os.path.join(SOURCE_ROOT, "web", "make_worker.cmake")],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(made.returncode == 0, "writing the new build's worker failed: %s"
          % made.stdout.decode(errors="replace"))
    check(kept_files(into)[0] != kept_files(folder)[0], "the new build's cache has the old name")
    return marker


def play_a_little(page, model, scale, what):
    """A first frame, the field's first moves and a loss, each the model's."""
    first, game = first_frame(page, model, scale, what)
    page.move(ON_FIELD)
    shown = set()

    def moved(layout):
        if layout != STORED:
            shown.add(layout)
        return len(shown) >= 2
    game.follow(page, model, what + ": a frame of play", reached=moved)
    page.move(ON_BOTTOM_BAND)
    frame = game.follow(page, model, what + ": a frame before the loss", until=shows_lost)
    game.lose(page, model, frame, "move:%s move:%s" % (xy(ON_FIELD), xy(ON_BOTTOM_BAND)),
              what + ": the lost layout")


def offline(root, folder, tool):
    """One visit keeps the page: with the server gone and the network cut a reload
    plays; a new build at the same address replaces what was kept at the next
    visit, and then plays offline in its turn."""
    scale = 1
    port = free_port()
    server = Server(folder, port)
    browser = Browser(os.path.join(root, "offline"), scale)
    try:
        browser.cdp("Page.enable")
        browser.cdp("Network.enable")
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        page = Page(browser, "http://127.0.0.1:%d/quorvel.html" % port)
        model = Model(tool, scale)
        page.load()
        first_frame(page, model, scale, "the first frame of the first visit")
        wait_kept(browser, folder, "the service worker to keep the page's files")
        print("ok: after one visit the service worker keeps the page's %d files"
              % len(kept_files(folder)[1]))

        manifest = browser.cdp("Page.getAppManifest")
        check(manifest.get("url", "").endswith("/quorvel.webmanifest") and
              not manifest.get("errors"), "the manifest: %r" % manifest)
        errors = wait_for(lambda: browser.cdp("Page.getInstallabilityErrors"), STATE_DEADLINE,
                          "Chromium's installability check")["installabilityErrors"]
        check(errors == [], "Chromium finds the page not installable: %r" % errors)
        print("ok: the manifest is read without errors and Chromium finds the page installable")

        server.close()
        server = None
        network(browser, online=False)
        page.load()
        play_a_little(page, model, scale, "offline")
        print("ok: with the server gone and the network cut, a reload plays")

        newer = os.path.join(root, "newer")
        marker = another_build(folder, newer)
        network(browser, online=True)
        server = Server(newer, port)
        page.load()
        state = wait_kept(browser, newer, "the new build's worker to keep its files")
        check(marker in state["html"], "the visit after a new build showed the old page")
        server.close()
        server = None
        network(browser, online=False)
        page.load()
        state = wait_for(lambda: browser.js(KEPT), STATE_DEADLINE, "the page offline again")
        play_a_little(page, model, scale, "offline after a new build")
        state = browser.js(KEPT)
        check(marker in state["html"], "offline, the old build's page came back")
        print("ok: a new build replaces the kept page at the next visit, and plays offline")
    finally:
        browser.close()
        if server is not None:
            server.close()


def check_folder(folder):
    """None when the folder holds the installed page and nothing else; else why not."""
    missing = [name for name in PAGE_FILES if not os.path.exists(os.path.join(folder, name))]
    if missing:
        return "%s missing in %s; build the web preset first" % (", ".join(missing), folder)
    extra = sorted(name for name in os.listdir(folder)
                   if name not in PAGE_FILES and
                   not (name.endswith(".gz") and name[:-3] in PAGE_FILES))
    if extra:
        return "%s holds files that are not the page's: %s" % (folder, ", ".join(extra))
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder = os.path.abspath(sys.argv[1])
    tool = os.path.abspath(sys.argv[2])
    if not os.access(tool, os.X_OK):
        print("browser_test: %s missing; build web_model_frame in the test preset" % tool,
              file=sys.stderr)
        return 1
    wrong = check_folder(folder)
    if wrong:
        print("browser_test: %s" % wrong, file=sys.stderr)
        return 1
    for program in ("chromium", "chromedriver"):
        if shutil.which(program) is None:
            print("browser_test: %s is not installed (scripts/install-deps web)" % program,
                  file=sys.stderr)
            return 1
    server = Server(folder)
    root = tempfile.mkdtemp(prefix="quorvel-chromium-")
    browser = None
    try:
        for scale in (1, 2):
            print("browser_test: a screen of %d device pixels per CSS pixel" % scale)
            browser = Browser(root, scale)
            browser.cdp("Page.enable")
            browser.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
            page = Page(browser, "http://127.0.0.1:%d/quorvel.html" % server.port)
            results = play(page, server, scale, tool)
            for name, value in results.items():
                print("%s: %s" % (name, value))
            if scale == 1:
                tie(page, scale, tool)
            print("browser_test: %d frames at factor %d held to the model's, pixel for pixel"
                  % (len(page.read), scale))
            browser.close()
            browser = None
        print("browser_test: offline, after one visit")
        offline(root, folder, tool)
        print("browser_test: a phone, played by touch")
        phone(server, root, tool)
        print("browser_test: the device pixel ratio changes during play")
        ratio_changes(server, root, tool)
        print("browser_test: all checks passed")
        return 0
    except AssertionError as failure:
        print("browser_test: FAILED: %s" % failure, file=sys.stderr)
        return 1
    finally:
        if browser is not None:
            browser.close()
        server.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
