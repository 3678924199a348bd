#!/usr/bin/env python3
"""Plays the page in a real headless Chromium, as a player would.

Serves the build folder on 127.0.0.1, starts Chromium through chromedriver, and
drives it with real input events dispatched by the browser (the DevTools
protocol's Input.dispatchMouseEvent). Every frame the page puts on the canvas is
read back in the page as it is put (the browser's putImageData, wrapped before
the page loads), so no frame is missed between two looks. Each check waits for
the state it judges and fails only when a generous deadline passes.

Usage: browser_test.py BUILD_DIR MODEL_FRAME
  BUILD_DIR    the web preset's folder (build/web)
  MODEL_FRAME  the host's web_model_frame (build/test/tests/web/web_model_frame),
               which draws the model's first frame with the game's own painter
"""

import base64
import http.server
import json
import os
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
# The banner's box in the lost layout, and the clock's on the top band.
BANNER = (104, 164, 503, 97)
CLOCK = (0, 0, 420, 140)

# Recorded in the page before its own scripts run: after each put, the columns
# and boxes the checks read, sampled at the centre of each form pixel.
RECORDER = """
(() => {
  const frames = [];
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
  const boxes = %(boxes)s;
  function read(ctx, f, x, y, w, h) {
    const image = ctx.getImageData(x * f, y * f, w * f, h * f);
    return (px, py) => {
      const at = ((py * f + (f >> 1)) * w * f + px * f + (f >> 1)) * 4;
      return [image.data[at], image.data[at + 1], image.data[at + 2]];
    };
  }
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
  function record(context) {
    const canvas = context.canvas;
    const css = canvas.getBoundingClientRect();
    const f = Math.max(1, Math.round(canvas.width / css.width));
    const h = Math.floor(canvas.height / f);
    const frame = {t: performance.now(), factor: f, width: canvas.width, cols: {}, boxes: {},
                   crisp: css.width * devicePixelRatio === canvas.width};
    for (const x of columns) {
      const at = read(context, f, x, 0, 1, h);
      const runs = [];
      for (let y = 0; y < h; ++y) {
        const c = at(0, y);
        const last = runs[runs.length - 1];
        if (last && last[0] === c[0] && last[1] === c[1] && last[2] === c[2] && last[4] === y - 1)
          last[4] = y;
        else
          runs.push([c[0], c[1], c[2], y, y]);
      }
      frame.cols[x] = runs;
    }
    for (const [name, [bx, by, bw, bh, bg]] of Object.entries(boxes)) {
      const at = read(context, f, bx, by, bw, bh);
      let other = 0, top = bh, bottom = -1;
      for (let y = 0; y < bh; ++y)
        for (let x = 0; x < bw; ++x) {
          const c = at(x, y);
          if (c[0] !== bg[0] || c[1] !== bg[1] || c[2] !== bg[2]) {
            ++other;
            top = Math.min(top, y);
            bottom = Math.max(bottom, y);
          }
        }
      frame.boxes[name] = {other: other, rows: bottom - top + 1};
    }
    // The first frame whole, to hold it to the model's pixel for pixel.
    if (!frames.length) {
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      const rgb = [];
      for (let i = 0; i < data.length; i += 4 * 4096) {
        const chunk = [];
        for (let j = i; j < Math.min(i + 4 * 4096, data.length); j += 4)
          chunk.push(data[j], data[j + 1], data[j + 2]);
        rgb.push(String.fromCharCode.apply(null, chunk));
      }
      window.__firstFrame = btoa(rgb.join(""));
    }
    frames.push(frame);
  }
})();
""" % {
    "columns": json.dumps(CLEAR_COLUMNS + (LEFT_OF_BANNER,)),
    "boxes": json.dumps({"banner": BANNER + (AQUA,), "clock": CLOCK + (BLACK,)}),
}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """The build folder over HTTP, counting the bytes it sends."""

    def __init__(self, folder):
        self.sent = 0
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {
                **http.server.SimpleHTTPRequestHandler.extensions_map,
                ".wasm": "application/wasm",
                ".js": "text/javascript",
                ".data": "application/octet-stream",
            }

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def copyfile(self, source, outputfile):
                data = source.read()
                server.sent += len(data)
                outputfile.write(data)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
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

    def load(self):
        self.browser.go(self.url)
        self.seen = 0

    def frames(self, since=0):
        return self.browser.js("return (window.__frames || []).slice(arguments[0]);", since)

    def count(self):
        return self.browser.js("return (window.__frames || []).length;")

    def next_frames(self):
        """The frames put since the last look."""
        new = self.frames(self.seen)
        self.seen += len(new)
        return new

    def wait_frame(self, judge, what, deadline=STATE_DEADLINE):
        """The first frame from now on that `judge` accepts."""
        end = time.monotonic() + deadline
        while True:
            for frame in self.next_frames():
                if judge(frame):
                    return frame
            if time.monotonic() > end:
                raise AssertionError("no frame showed %s; %s" % (what, self.state()))
            time.sleep(0.02)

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

    def mouse(self, kind, at, button="none", buttons=0):
        left, top = self.origin()
        self.browser.cdp(
            "Input.dispatchMouseEvent",
            {
                "type": kind,
                "x": left + at[0] + 0.5,
                "y": top + at[1] + 0.5,
                "button": button,
                "buttons": buttons,
                "clickCount": 1 if button != "none" else 0,
            },
        )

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


def model_frame(tool, scale, millis=0):
    """The model's frame at `scale`, `millis` into the game: width, height and RGB bytes."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "first.ppm")
        subprocess.run([tool, str(scale), path, str(millis)], check=True)
        with open(path, "rb") as f:
            magic, size, depth, pixels = f.read().split(b"\n", 3)
    width, height = (int(v) for v in size.split())
    check(magic == b"P6" and depth == b"255", "the model's frame is no PPM")
    return width, height, pixels


# The first frame is the stored layout at 0 ms; one that comes late on a busy
# machine shows a later step of the game, which must then be the model's at that
# step. The field stays at its stored place until the second field tick (400 ms).
FIRST_FRAME_TIMES = tuple(range(0, 5000, 100))
STORED_UNTIL = 400


def differing(a, b, width):
    """How many pixels of two RGB frames differ, and the first that does."""
    count, first = 0, None
    for i in range(0, min(len(a), len(b)), 3):
        if a[i:i + 3] != b[i:i + 3]:
            count += 1
            if first is None:
                first = ((i // 3) % width, (i // 3) // width)
    return count, first


def play(page, server, scale, tool):
    results = {}
    sent_before = server.sent
    page.load()
    first = page.wait_frame(lambda f: True, "anything", START_DEADLINE)
    results["first frame after navigation (ms)"] = round(first["t"], 1)
    results["transferred on load (bytes)"] = server.sent - sent_before
    check(first["factor"] == scale and first["width"] == FORM_W * scale,
          "the canvas is not the form at factor %d: %r" % (scale, first))
    check(first["crisp"], "the canvas is scaled on its way to the screen")
    shown = base64.b64decode(page.browser.js("return window.__firstFrame;"))
    closest = None
    for millis in FIRST_FRAME_TIMES:
        width, height, model = model_frame(tool, scale, millis)
        check(len(shown) == len(model) == width * height * 3, "the first frame's size differs")
        count, at = differing(shown, model, width)
        if closest is None or count < closest[0]:
            closest = (count, at, millis)
        if count == 0:
            break
    count, at, millis = closest
    check(count == 0, "the first frame differs from the model's in %d pixels, first at %r "
          "(the model at %d ms, the closest in its first %d ms)"
          % (count, at, millis, FIRST_FRAME_TIMES[-1] + 100))
    if millis < STORED_UNTIL:
        check(shows_stored(first), "the first frame is not the stored layout: %r" % first["cols"])
    print("ok: the first frame, at factor %d, pixel for pixel the model's at %d ms%s"
          % (first["factor"], millis, " (the stored layout)" if millis < STORED_UNTIL else ""))

    # The field's sequence: each position the page shows is the model's next, or
    # one after it where a busy machine ran a late timer once for several periods.
    page.move(ON_FIELD)
    expected = model_positions(400)
    shown = []
    end = time.monotonic() + STATE_DEADLINE
    while len(shown) < 5:
        check(time.monotonic() < end, "the field did not move: %r" % shown)
        for frame in page.next_frames():
            position = play_position(frame)
            check(position is not None or shows_stored(frame),
                  "a frame that is no layout: %r" % frame["cols"])
            if position is not None and (not shown or shown[-1] != position):
                shown.append(position)
        time.sleep(0.02)
    at = 0
    for position in shown:
        check(position in expected[at:], "position %d is not the model's next" % position)
        at = expected.index(position, at) + 1
    print("ok: the field moves through the model's positions %r" % shown)

    # A movement onto the background beside the field loses: the lost layout and the banner.
    page.move(HAZARD)
    lost = page.wait_frame(shows_lost, "the lost layout")
    check(lost["boxes"]["banner"]["other"] > 0, "no banner on the lost layout")
    print("ok: a movement onto the background loses, and the banner shows")

    # The clock grows to its full size, and then nothing is drawn any more.
    small = lost["boxes"]["clock"]["rows"]
    grown = page.wait_frame(
        lambda f: shows_lost(f) and f["boxes"]["clock"]["rows"] >= 3 * small, "the clock grown"
    )
    settled = wait_for(lambda: quiet(page, 1.0), STATE_DEADLINE, "the page to stop drawing")
    check(settled["boxes"]["clock"]["rows"] >= grown["boxes"]["clock"]["rows"], "clock shrank")
    print("ok: the clock grew from %d to %d rows, then nothing of the page ran"
          % (small, settled["boxes"]["clock"]["rows"]))

    # A click on the field starts again: the field moves, and once it lies wholly
    # behind the banner's box, that box is bare field.
    page.click(ON_FIELD)
    page.wait_frame(
        lambda f: play_position(f) is not None and play_position(f) != LOST_POSITION,
        "a new game",
    )
    top, bottom = BANNER[1], BANNER[1] + BANNER[3] - 1
    behind = page.wait_frame(
        lambda f: (play_position(f) or 0) <= top and (play_position(f) or 0) + FIELD_H > bottom
        and play_position(f) != LOST_POSITION,
        "the field behind the banner's place",
    )
    check(behind["boxes"]["banner"]["other"] == 0, "the banner stayed on a new game")
    print("ok: a click on the field starts a new game")

    # In the new game a movement onto the bottom band loses as well.
    page.move(ON_BOTTOM_BAND)
    page.wait_frame(shows_lost, "the lost layout after a movement onto the bottom band")
    print("ok: a movement onto a band loses")

    # "X" ends the game: the page offers to start again, and draws nothing more.
    page.click(CLOSE_MARK)
    wait_for(
        lambda: "Начать снова" in page.browser.js(
            "return document.getElementById('status').textContent;"),
        STATE_DEADLINE,
        "the offer to start again",
    )
    ended = page.count()
    check(quiet(page, 1.0) is not None and page.count() == ended, "the page drew after X")
    print("ok: X ends the game, nothing of it runs, and the page offers to start again")

    # Starting again loads the page anew: the stored layout first, once more.
    page.click_link("#status a")
    page.seen = 0
    first = wait_for(lambda: first_of_new_load(page), START_DEADLINE, "the page again")
    check(shows_stored(first), "starting again did not show the stored layout")
    print("ok: starting again shows the stored layout")
    return results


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
    for name in ("quorvel.html", "quorvel.js", "quorvel.wasm", "quorvel.data", "licences.txt"):
        if not os.path.exists(os.path.join(folder, name)):
            print("browser_test: %s missing in %s; build the web preset first" % (name, folder),
                  file=sys.stderr)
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
            browser.close()
            browser = None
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
