#!/usr/bin/env python3
"""The game's window against its floors, on a private Xvfb, game and floor pinned to the same
CPUs and run in alternating rounds (game, floor, game, floor, ...), timed by a preloaded library
that stamps every present (with the process's and the main thread's CPU and the pixels drawn),
every key press and every wake-up. Each figure is taken once a round; the table gives the median
of the rounds for the game and the floor, the median of the rounds' ratios and their spread, the
goal and whether the median meets it, and marks a figure whose floor varied by more than a fifth
between rounds as noisy. The floors:
  bare window   bench/bare_window: the game's window size and renderer flags, nothing drawn but a
                clear; 60 presents a second in `play`, one a key press in `idle`
  text window   bench/text_window: the bare window with the game's font opened and one line of
                its text rendered (peak memory and launch are judged against it)
Called by bench/run, which builds what it needs; the settings come from the environment (see
bench/run)."""

import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1]
GAME = os.path.join(BUILD, "src", "snapsum")
BARE = os.path.join(BUILD, "bench", "bare_window")
TEXT = os.path.join(BUILD, "bench", "text_window")
STAMPS_LIB = os.path.join(BUILD, "bench", "libpresent_stamps.so")
GROUPS = ("playing", "launch", "memory", "idle")


def fail(message):
    sys.exit("bench: " + message)


def setting(name, default, parse, check, what):
    text = os.environ.get(name, default)
    try:
        value = parse(text)
    except ValueError:
        value = None
    if value is None or not check(value):
        fail("%s=%r is not %s" % (name, text, what))
    return value


ROUNDS = setting("SNAPSUM_BENCH_ROUNDS", "3", int, lambda v: v >= 1, "a whole number of rounds, 1 or more")
IDLE = setting("SNAPSUM_BENCH_IDLE", "30", float, lambda v: 1 <= v <= 3600, "a number of seconds from 1 to 3600")
PLAY = setting("SNAPSUM_BENCH_PLAY", "12", float, lambda v: 2 <= v <= 3600, "a number of seconds from 2 to 3600")
LAUNCHES = setting("SNAPSUM_BENCH_LAUNCHES", "5", int, lambda v: v >= 1, "a whole number of launches, 1 or more")
ONLY = setting("SNAPSUM_BENCH_ONLY", ",".join(GROUPS), lambda t: t.replace(",", " ").split(),
               lambda v: v and all(g in GROUPS for g in v), "a list of " + ", ".join(GROUPS))
RENDERERS = setting("SNAPSUM_BENCH_RENDERERS", "software opengl", str.split, lambda v: len(v) > 0,
                    "a list of SDL render drivers")
LAST = os.cpu_count() - 1
CPUS = os.environ.get("SNAPSUM_BENCH_CPUS", "%d,%d" % (max(0, LAST - 2), max(0, LAST - 1)))
XVFB_CPU = os.environ.get("SNAPSUM_BENCH_XVFB_CPU", str(LAST))
PRESSES = 20
SETTLE = 3.0  # seconds after the first present before the idle window opens
PLAY_SETTLE = 4.0  # seconds of play before the measured stretch
NOISY = 1.2  # a floor whose rounds' largest value is more than this times its smallest


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    fail("no " + what + " within %g s" % seconds)


def progress(line):
    print("bench: " + line, file=sys.stderr, flush=True)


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


def read_int(path, field=0):
    try:
        with open(path) as f:
            return int(f.read().split()[field])
    except (FileNotFoundError, ProcessLookupError, IndexError, ValueError):
        return None


class Run:
    """One program in the window, with its stamps."""

    def __init__(self, work, display, renderer, argv):
        name = "%d" % time.monotonic_ns()
        self.display = display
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
        """The CPU of the threads there now (each task's schedstat)."""
        total = 0
        for task in os.listdir("/proc/%d/task" % self.process.pid):
            total += read_int("/proc/%d/task/%s/schedstat" % (self.process.pid, task)) or 0
        return total

    def main_thread_cpu_ns(self):
        """The main thread's CPU: its id is the process's."""
        pid = self.process.pid
        value = read_int("/proc/%d/task/%d/schedstat" % (pid, pid))
        if value is None:
            fail("cannot read the main thread's CPU of process %d" % pid)
        return value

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


def launch_once(work, display, renderer, argv):
    run = Run(work, display, renderer, argv)
    ms = (run.first_present() - run.started) / 1e6
    run.stop()
    return ms


def launches(work, display, renderer, game, floor):
    """Launch to first present, the median of this round's launches, game and floor in turn."""
    times = {"game": [], "floor": []}
    for _ in range(LAUNCHES):
        times["game"].append(launch_once(work, display, renderer, game))
        times["floor"].append(launch_once(work, display, renderer, floor))
    return {side: {"launch": statistics.median(t)} for side, t in times.items()}


def play(work, display, renderer, argv, settle=PLAY_SETTLE, seconds=PLAY):
    """The figures of one stretch of play: CPU per presented frame (whole process: median and
    p99; main thread: median), presents and CPU a second, the main thread's CPU a second (from
    /proc), pixels drawn per presented frame (median) and peak RSS (MiB)."""
    run = Run(work, display, renderer, argv)
    first = run.first_present()
    time.sleep(max(0.0, (first + settle * 1e9 - time.monotonic_ns()) / 1e9))
    main_start, at_start = run.main_thread_cpu_ns(), time.monotonic_ns()
    time.sleep(seconds)
    main_end, at_end = run.main_thread_cpu_ns(), time.monotonic_ns()
    run.stop()
    presents = [[int(f) for f in p[1:]] for p in run.lines("P")]
    presents = [p for p in presents if first + settle * 1e9 <= p[0] <= at_end]
    if len(presents) < 11:
        fail("only %d frames presented while playing" % len(presents))
    pairs = list(zip(presents, presents[1:]))
    costs = [(b[1] - a[1]) / 1e6 for a, b in pairs]
    main = [(b[2] - a[2]) / 1e6 for a, b in pairs if a[2] >= 0 and b[2] >= 0]
    if not main:
        fail("no present was made on the main thread")
    # All the CPU of the measured stretch over its length: a program that draws only frames that
    # change pays for its idle frames in the next present's cost, not in this.
    span = (presents[-1][0] - presents[0][0]) / 1e9
    return {
        "median": statistics.median(costs),
        "p99": percentile(costs, 99),
        "presents": len(costs) / span,
        "per_second": (presents[-1][1] - presents[0][1]) / 1e6 / span,
        "main_median": statistics.median(main),
        "main_per_second": (main_end - main_start) / 1e6 / ((at_end - at_start) / 1e9),
        "pixels": statistics.median(p[3] for p in presents[1:]),
        "rss": run.rss_kib / 1024.0,
    }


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
    return {"presents": len(presents), "wakes": len(wakes),
            "cpu": 100.0 * (cpu_end - cpu_start) / (end - start),
            "first_key": lat[0], "p99_key": percentile(lat, 99)}


# The table's rows: the group that measures it, the figure's key, its label, the floor, how it is
# shown, and how game and floor compare ("ratio", "difference" or "count": no comparison).
def figures():
    idle_label = "idle %g s" % IDLE
    rows = [
        ("playing", "play", "median", "playing: CPU per presented frame, median (ms)", "bare window", "%.2f", "ratio"),
        ("playing", "play", "p99", "playing: CPU per presented frame, p99 (ms)", "bare window", "%.2f", "ratio"),
        ("playing", "play", "presents", "playing: presents a second", "bare window", "%.1f", "ratio"),
        ("playing", "play", "per_second", "playing: CPU per second of play (ms)", "bare window", "%.1f", "ratio"),
        ("playing", "play", "main_median", "playing: main thread's CPU per presented frame, median (ms)", "bare window", "%.2f", "ratio"),
        ("playing", "play", "main_per_second", "playing: main thread's CPU per second of play (ms)", "bare window", "%.1f", "ratio"),
        ("playing", "play", "pixels", "playing: pixels drawn per presented frame, median (thousands)", "bare window", "%.1f", "ratio"),
        ("launch", "launch", "launch", "launch to first present, median of %d a round (ms)" % LAUNCHES, "text window", "%.0f", "ratio"),
        ("memory", "memory", "rss", "peak RSS while playing (MiB)", "text window", "%.1f", "ratio"),
        ("playing", "play", "rss", "peak RSS while playing (MiB)", "bare window", "%.1f", "ratio"),
    ]
    for key, label in (("idle", "start screen, --ad-fill never"),
                       ("inter", "after closing an interstitial")):
        rows += [
            ("idle", key, "presents", "%s, %s: presents" % (idle_label, label), "bare window", "%.0f", "count"),
            ("idle", key, "wakes", "%s, %s: wake-ups" % (idle_label, label), "bare window", "%.0f", "count"),
            ("idle", key, "cpu", "%s, %s: CPU (%% of a core)" % (idle_label, label), "bare window", "%.3f", "difference"),
        ]
    rows += [
        ("idle", "idle", "p99_key", "input latency, p99 of %d presses (ms)" % PRESSES, "bare window", "%.1f", "ratio"),
        ("idle", "idle", "first_key", "input latency, first press after %s (ms)" % idle_label, "bare window", "%.1f", "ratio"),
    ]
    return [r for r in rows if r[0] in ONLY]


# The goals, as ratios to the floor: (renderer kind, run, figure) -> at most.
GOALS = {
    ("software", "play", "median"): 1.5,
    ("software", "play", "p99"): 2.5,
    ("software", "play", "per_second"): 1.3,
    ("gl", "play", "main_median"): 2.0,
    ("software", "memory", "rss"): 1.2,
    ("gl", "memory", "rss"): 1.1,
}


def renderer_name(renderer):
    return "software" if renderer == "software" else "GL (" + renderer + ")"


def measure_round(work, display, renderer, rounds):
    """One round of every group asked for, game first then floor: adds each figure of each to
    the lists in `rounds` (run -> side -> figure -> [a value a round])."""
    def keep(run, side, values):
        for figure, value in values.items():
            rounds.setdefault(run, {}).setdefault(side, {}).setdefault(figure, []).append(value)

    name = renderer_name(renderer)
    if "playing" in ONLY or "memory" in ONLY:
        progress("%s: playing" % name)
        game = play(work, display, renderer, game_argv(work, "--demo"))
        keep("play", "game", game)
        keep("memory", "game", {"rss": game["rss"]})
        if "playing" in ONLY:
            keep("play", "floor", play(work, display, renderer, [BARE, "play"]))
        if "memory" in ONLY:
            # The text window's memory has settled by its first present: a short stretch will do.
            text = play(work, display, renderer, [TEXT, "play"], settle=1.0, seconds=2.0)
            keep("memory", "floor", {"rss": text["rss"]})
    if "launch" in ONLY:
        progress("%s: launches" % name)
        measured = launches(work, display, renderer, game_argv(work, "--ad-fill", "never"),
                            [TEXT, "idle"])
        for side, values in measured.items():
            keep("launch", side, values)
    if "idle" in ONLY:
        progress("%s: idle" % name)
        keep("idle", "game", idle(work, display, renderer, game_argv(work, "--ad-fill", "never")))
        bare = idle(work, display, renderer, [BARE, "idle"])
        keep("idle", "floor", bare)
        keep("inter", "game", idle(work, display, renderer, game_argv(work), interstitial=True))
        keep("inter", "floor", bare)


def compare(kind, game, floor):
    if kind == "difference":
        return game - floor
    return game / floor if kind == "ratio" and floor > 0 else None


def row(renderer, rounds, figure_row):
    _, run, figure, label, floor_name, shown, kind = figure_row
    game = rounds[run]["game"][figure]
    floor = rounds[run]["floor"][figure]
    scale = 1e-3 if figure == "pixels" else 1.0
    each = [compare(kind, g, f) for g, f in zip(game, floor)]
    cells = [label, renderer_name(renderer), floor_name,
             shown % (statistics.median(game) * scale), shown % (statistics.median(floor) * scale)]
    if kind == "count":
        cells += ["—", ("game " + shown + " – " + shown) % (min(game), max(game))]
    elif None in each:
        cells += ["—", "—"]
    elif kind == "difference":
        cells += ["%+.3f" % statistics.median(each), "%+.3f – %+.3f" % (min(each), max(each))]
    else:
        cells += ["%.2f" % statistics.median(each), "%.2f – %.2f" % (min(each), max(each))]
    goal = GOALS.get(("software" if renderer == "software" else "gl", run, figure))
    if goal is None or None in each:
        cells += ["", ""]
    else:
        middle = statistics.median(each)
        cells += ["≤ %g" % goal,
                  "no" if middle > goal else "yes" if max(each) <= goal else "median only"]
    lowest, highest = min(floor), max(floor)
    if lowest > 0:
        cells.append("%.2f%s" % (highest / lowest, " noisy" if highest / lowest > NOISY else ""))
    else:
        cells.append("—")
    return cells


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


def command():
    settings = sorted("%s=%s" % (k, v) for k, v in os.environ.items()
                      if k.startswith("SNAPSUM_BENCH_"))
    return " ".join(settings + ["bench/run"])


def main():
    for program in (GAME, BARE, TEXT, STAMPS_LIB):
        if not os.path.exists(program):
            fail("%s is missing: build the release preset" % program)
    work = tempfile.mkdtemp(prefix="snapsum-bench-")
    load_before = load()
    began = time.time()
    xvfb = Xvfb()
    results = {renderer: {} for renderer in RENDERERS}
    try:
        # Rounds outermost: a stretch of load on the machine lands on one round of everything
        # rather than on every round of one renderer.
        for number in range(1, ROUNDS + 1):
            for renderer in RENDERERS:
                progress("round %d of %d" % (number, ROUNDS))
                measure_round(work, xvfb.display, renderer, results[renderer])
    finally:
        xvfb.close()
        shutil.rmtree(work, ignore_errors=True)
    took = time.time() - began
    print("| Figure | Renderer | Against | Game | Floor | Ratio | Spread | Goal | Met | Floor max/min |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for renderer in RENDERERS:
        for figure_row in figures():
            print("| " + " | ".join(row(renderer, results[renderer], figure_row)) + " |")
    print()
    print("`%s`: %d rounds, game and floor in turn, at %s, in %.0f min. Machine: %s; the programs "
          "on CPUs %s, Xvfb on CPU %s; load average %s before, %s after."
          % (command(), ROUNDS, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime(began)),
             took / 60, machine(), CPUS, XVFB_CPU, load_before, load()))
    if ROUNDS < 3:
        print("Fewer than three rounds: not a figure to quote.")


if __name__ == "__main__":
    main()
