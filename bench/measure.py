#!/usr/bin/env python3
"""The game's window against a bare SDL2 window, run in turn on a private Xvfb, both pinned to
the same CPUs, timed by a preloaded library that stamps every present and key press. Prints one
Markdown table. Called by bench/run, which builds what it needs; settings come from the
environment (see bench/run)."""

import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1]
GAME = os.path.join(BUILD, "src", "snapsum")
BARE = os.path.join(BUILD, "bench", "bare_window")
STAMPS_LIB = os.path.join(BUILD, "bench", "libpresent_stamps.so")

IDLE = float(os.environ.get("SNAPSUM_BENCH_IDLE", "60"))
PLAY = float(os.environ.get("SNAPSUM_BENCH_PLAY", "20"))
LAUNCHES = int(os.environ.get("SNAPSUM_BENCH_LAUNCHES", "9"))
LAST = os.cpu_count() - 1
CPUS = os.environ.get("SNAPSUM_BENCH_CPUS", "%d,%d" % (max(0, LAST - 2), max(0, LAST - 1)))
XVFB_CPU = os.environ.get("SNAPSUM_BENCH_XVFB_CPU", str(LAST))
RENDERERS = os.environ.get("SNAPSUM_BENCH_RENDERERS", "software opengl").split()
PRESSES = 20
SETTLE = 3.0  # seconds after the first present before the idle window opens


def fail(message):
    sys.exit("bench: " + message)


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    fail("no " + what + " within %g s" % seconds)


class Xvfb:
    def __init__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["taskset", "-c", XVFB_CPU, "Xvfb", "-displayfd", str(write), "-noreset", "-nolisten",
             "tcp", "-screen", "0", "1280x1024x24"],
            pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            fail("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait()


class Run:
    """One program in the window, with its stamps."""

    def __init__(self, work, display, renderer, argv):
        name = "%d" % time.monotonic_ns()
        self.stamps = os.path.join(work, "stamps-" + name)
        state = os.path.join(work, "state-" + name)
        self.log = os.path.join(state, "snapsum", "snapsum.log")
        env = dict(os.environ, DISPLAY=display, SDL_RENDER_DRIVER=renderer,
                   LD_PRELOAD=STAMPS_LIB, SNAPSUM_STAMPS=self.stamps, XDG_STATE_HOME=state,
                   SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        if renderer == "software":
            # The software renderer straight into the window's surface: without this SDL first
            # opens a GL context only to decide against putting a texture in between.
            env.setdefault("SDL_FRAMEBUFFER_ACCELERATION", "0")
        self.started = time.monotonic_ns()
        self.process = subprocess.Popen(["taskset", "-c", CPUS] + argv, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.rss_kib = 0

    def lines(self, kind):
        try:
            with open(self.stamps) as f:
                return [l.split() for l in f if l.startswith(kind + " ")]
        except FileNotFoundError:
            return []

    def first_present(self):
        presents = wait_for(lambda: self.lines("P"), 30, "first present")
        return int(presents[0][1])

    def cpu_ns(self):
        total = 0
        for task in os.listdir("/proc/%d/task" % self.process.pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (self.process.pid, task)) as f:
                    total += int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass
        return total

    def peak_rss_kib(self):
        # The program's own high-water mark. Not wait4's ru_maxrss: Python may start the child
        # with vfork, and the kernel then counts this script's memory, held until the exec, as
        # the child's.
        try:
            with open("/proc/%d/status" % self.process.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        return int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
        return 0

    def stop(self):
        self.rss_kib = self.peak_rss_kib()
        # SDL turns SIGTERM into a quit event, but one that lands just before SDL starts waiting
        # for events without a timeout is seen only at the next wake-up: it is sent again.
        for _ in range(3):
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
                return
            except subprocess.TimeoutExpired:
                pass
        self.process.kill()
        self.process.wait()


def game_argv(work, *flags):
    return [GAME, "--data-dir", os.path.join(work, "data"), "--seed", "7"] + list(flags)


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def launch(work, display, renderer, argv):
    times = []
    for _ in range(LAUNCHES):
        run = Run(work, display, renderer, argv)
        times.append((run.first_present() - run.started) / 1e6)
        run.stop()
    return statistics.median(times)


def play(work, display, renderer, argv):
    """CPU per presented frame (median, p99, ms), peak RSS (MiB), presents and CPU (ms) a
    second."""
    run = Run(work, display, renderer, argv)
    first = run.first_present()
    time.sleep(PLAY + 4.0)
    run.stop()
    presents = [(int(p[1]), int(p[2])) for p in run.lines("P") if int(p[1]) >= first + 4e9]
    costs = [(b[1] - a[1]) / 1e6 for a, b in zip(presents, presents[1:])]
    if len(costs) < 10:
        fail("only %d frames presented while playing" % len(costs))
    # All the CPU of the measured stretch over its length: a program that draws only frames that
    # change pays for its idle frames in the next present's cost, not in this.
    per_second = (presents[-1][1] - presents[0][1]) / 1e6 / ((presents[-1][0] - presents[0][0]) / 1e9)
    return (statistics.median(costs), percentile(costs, 99), run.rss_kib / 1024.0,
            len(costs) / PLAY, per_second)


def press_keys(run, key, count):
    for _ in range(count):
        subprocess.run(["xdotool", "key", key], env=dict(os.environ, DISPLAY=run.display),
                       check=True)
        time.sleep(0.3)


def latencies(run, after_ns):
    presents = [int(p[1]) for p in run.lines("P")]
    result = []
    for k in run.lines("K"):
        at = int(k[1])
        if at < after_ns:
            continue
        queued = (int(k[2]) - int(k[3])) * 1e6  # in SDL's queue before it was taken
        following = [p for p in presents if p >= at]
        if following:
            result.append((following[0] - at + queued) / 1e6)
    return result


def idle(work, display, renderer, argv, interstitial=False):
    """Presents, wake-ups and CPU % over the idle window; then key latencies (first, p99)."""
    run = Run(work, display, renderer, argv)
    run.display = display
    run.first_present()
    subprocess.run(["xdotool", "mousemove", "640", "512"], env=dict(os.environ, DISPLAY=display),
                   check=True)
    if interstitial:
        # The game's log says when the ad opens and closes (a state file would cost a frame).
        def logged(event):
            try:
                with open(run.log) as f:
                    return event in f.read()
            except FileNotFoundError:
                return False
        wait_for(lambda: logged("HandleInterstitialOpened"), 30, "interstitial shown")
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Escape"], env=dict(os.environ, DISPLAY=display),
                       check=True)
        wait_for(lambda: logged("HandleInterstitialClosed"), 10, "interstitial closed")
    time.sleep(SETTLE)
    start = time.monotonic_ns()
    cpu_start = run.cpu_ns()
    time.sleep(IDLE)
    cpu_end = run.cpu_ns()
    end = time.monotonic_ns()
    press_keys(run, "m", PRESSES)
    time.sleep(0.5)
    run.stop()
    presents = [p for p in run.lines("P") if start <= int(p[1]) < end]
    wakes = [w for w in run.lines("W") if start <= int(w[1]) < end]
    lat = latencies(run, end)
    if not lat:
        fail("no key press reached the window")
    cpu_percent = 100.0 * (cpu_end - cpu_start) / (end - start)
    return len(presents), len(wakes), cpu_percent, lat[0], percentile(lat, 99)


def ratio(game, bare):
    return "%.2f" % (game / bare) if bare > 0 else "—"


def machine():
    model = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    return "%d CPUs (%s)" % (os.cpu_count(), model)


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    work = tempfile.mkdtemp(prefix="snapsum-bench-")
    load_before = load()
    xvfb = Xvfb()
    rows = []
    try:
        for renderer in RENDERERS:
            name = "software" if renderer == "software" else "GL (" + renderer + ")"
            bare_launch = launch(work, xvfb.display, renderer, [BARE, "idle"])
            game_launch = launch(work, xvfb.display, renderer, game_argv(work, "--ad-fill", "never"))
            bare_play = play(work, xvfb.display, renderer, [BARE, "play"])
            game_play = play(work, xvfb.display, renderer, game_argv(work, "--demo"))
            bare_idle = idle(work, xvfb.display, renderer, [BARE, "idle"])
            game_idle = idle(work, xvfb.display, renderer, game_argv(work, "--ad-fill", "never"))
            game_inter = idle(work, xvfb.display, renderer, game_argv(work), interstitial=True)
            rows += [
                ("playing: CPU per presented frame, median (ms)", name,
                 "%.2f" % game_play[0], "%.2f" % bare_play[0], ratio(game_play[0], bare_play[0])),
                ("playing: CPU per presented frame, p99 (ms)", name,
                 "%.2f" % game_play[1], "%.2f" % bare_play[1], ratio(game_play[1], bare_play[1])),
                ("playing: presents a second", name, "%.1f" % game_play[3], "%.1f" % bare_play[3],
                 ratio(game_play[3], bare_play[3])),
                ("playing: CPU per second of play (ms)", name, "%.1f" % game_play[4],
                 "%.1f" % bare_play[4], ratio(game_play[4], bare_play[4])),
                ("launch to first present, median of %d (ms)" % LAUNCHES, name,
                 "%.0f" % game_launch, "%.0f" % bare_launch, ratio(game_launch, bare_launch)),
                ("peak RSS while playing (MiB)", name, "%.1f" % game_play[2],
                 "%.1f" % bare_play[2], ratio(game_play[2], bare_play[2])),
            ]
            for label, figures in (("start screen, --ad-fill never", game_idle),
                                   ("after closing an interstitial", game_inter)):
                rows += [
                    ("idle %g s, %s: presents / wake-ups" % (IDLE, label), name,
                     "%d / %d" % figures[:2], "%d / %d" % bare_idle[:2], "—"),
                    ("idle %g s, %s: CPU (%% of a core)" % (IDLE, label), name,
                     "%.3f" % figures[2], "%.3f" % bare_idle[2], "%+.3f" % (figures[2] - bare_idle[2])),
                ]
            rows += [
                ("input latency, p99 of %d presses (ms)" % PRESSES, name, "%.1f" % game_idle[4],
                 "%.1f" % bare_idle[4], ratio(game_idle[4], bare_idle[4])),
                ("input latency, first press after %g s idle (ms)" % IDLE, name,
                 "%.1f" % game_idle[3], "%.1f" % bare_idle[3], ratio(game_idle[3], bare_idle[3])),
            ]
    finally:
        xvfb.close()
    print("| Figure | Renderer | Game | Bare window | Ratio (CPU: difference) |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    print()
    print("Machine: %s; both programs on CPUs %s, Xvfb on CPU %s; load average %s before, %s after."
          % (machine(), CPUS, XVFB_CPU, load_before, load()))


if __name__ == "__main__":
    main()
