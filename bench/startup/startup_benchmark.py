#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How fast Vorteno starts and answers, against programs built from the same
Qt, on an X server of its own (Xvfb) with openbox managing the windows:

- the window, from the spawn to all of it painted, as the X server's map and
  damage events tell, against a Qt program showing the same 13 widgets of
  form/Form1.ui and nothing else (and a one-label Qt window);
- a click on Calcola to the pixels of its result, the first in a fresh
  process and a later one;
- `vorteno --version` against a bare QCoreApplication program, and
  `vorteno --elenco ABCDEFGH > /dev/null` against Python's itertools.

Every round starts each window program once, in an order that turns round
by round, and each whole process alternates with its counterpart in rounds
of their own; the figures are medians of the rounds. It prints the targets
as met or not met and never fails on a time.

    bench/startup/startup_benchmark.py [--runs N | --quick] [--record PAGE] [BUILD]

BUILD is the build tree (build/release by default); --vorteno, --window,
--form-reference, --qt-hello and --bare-core name the programs one by one.
With --record the tables also go into their section of PAGE
(docs/benchmarks.md). Exits with 77 (a failure for CTest) where Xvfb, openbox, dbus-daemon or
python3-xlib is missing.
"""
import argparse
import os
import platform
import statistics
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

# A run leaves no bytecode of the shared modules in the source tree.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
# The X desktop is the one the tests start too, beside its shell twin.
sys.path[:0] = [HERE, os.path.dirname(HERE), os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts")]
import benchdoc  # noqa: E402
import commandline_vs_python  # noqa: E402
import desktop  # noqa: E402

SKIP = 77
START_TIMEOUT = 15.0
# Long enough for the window's work after its first paint, as a user's
# first click comes later still.
IDLE_BEFORE_CLICK = 0.5
# A pause shorter than this is not the end of the answer: the list and the
# labels are drawn in more than one frame.
QUIET = 0.25
ANSWER_TIMEOUT = 5.0
WORD = "ABCDEFGH"

WINDOW_ROWS = [
    ("form", "`startup_form_reference`: Form1.ui's 13 widgets on a plain QWidget"),
    ("window", "`vorteno-finestra`, the window program, as the menu entry starts it"),
    ("exec", "`vorteno` with no arguments, which hands over to it"),
    ("hello", "`startup_qt_hello`: a Qt window of one label"),
]
CLICK_ROWS = [
    ("mouse_first", "mouse, first click in a fresh process"),
    ("mouse_later", "mouse, a later click"),
    ("key_first", "Alt+C, first in a fresh process (started as `vorteno`)"),
    ("key_later", "Alt+C, a later one"),
]


class Failure(Exception):
    pass


def form_rect(name):
    """A widget's rectangle in the window, as form/Form1.ui places it."""
    tree = ElementTree.parse(os.path.join(benchdoc.ROOT, "form", "Form1.ui"))
    for widget in tree.iter("widget"):
        if widget.get("name") == name:
            rect = widget.find("property[@name='geometry']/rect")
            return tuple(int(rect.find(side).text) for side in ("x", "y", "width", "height"))
    raise Failure(f"form/Form1.ui has no widget {name}")


class StartupDesktop(desktop.Desktop):
    """A desktop as a user's: Qt asks its session bus for the accessibility
    bus at start. No Qt or session setting of the caller's reaches it."""

    FORGOTTEN = desktop.Desktop.FORGOTTEN + ("QT_QPA_PLATFORM", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
                                             "QT_ACCESSIBILITY", "SESSION_MANAGER")

    def __init__(self):
        super().__init__("vorteno-startup-")


class Session:
    """The desktop, the watcher of its events and the programs' windows."""

    def __init__(self, desk, watcher):
        self.desktop = desk
        self.watcher = watcher
        self.calcola = form_rect("Command1")
        # The text box's cursor blinks: its pixels are no answer to a click.
        self.text_box = form_rect("txtString")
        self.late_watches = 0

    def show(self, command):
        """Spawns command; returns it, its window and the times from the spawn
        to the window's map and to all of it painted."""
        self.watcher.forget()
        started = time.perf_counter()
        process = subprocess.Popen(command, env=self.desktop.env, stdout=subprocess.DEVNULL,
                                   start_new_session=True)
        shown = self.watcher.wait_painted(START_TIMEOUT, lambda: process.poll() is None)
        if shown is None:
            desktop.stop(process)
            raise Failure(f"{os.path.basename(command[0])}: no window painted within {START_TIMEOUT:g} s"
                          f" (status {process.returncode})")
        self.late_watches += shown.watched_late
        return process, shown, shown.mapped - started, self.watcher.painted(shown) - started

    def close(self, process, shown):
        desktop.stop(process)
        self.watcher.wait_gone(shown, 5.0)
        # Let the window manager finish with the frame before the next start.
        self.watcher.pump(time.perf_counter() + 0.05)

    def ready_for_input(self, shown):
        if not self.watcher.wait_active(shown, 5.0):
            raise Failure("the window never became the active one")
        left, top = self.watcher.origin(shown)
        x, y, width, height = self.calcola
        self.watcher.move_pointer(left + x + width // 2, top + y + height // 2)
        self.idle(IDLE_BEFORE_CLICK)

    def idle(self, seconds):
        self.watcher.pump(time.perf_counter() + seconds)

    def answer(self, shown, sent):
        last = self.watcher.wait_settled(shown, sent, QUIET, ANSWER_TIMEOUT, ignored=self.text_box)
        if last is None:
            raise Failure("a click on Calcola changed no pixel")
        self.idle(0.1)
        return last - sent

    def mouse_click(self, shown):
        """Presses Calcola, then times from its release (when Qt clicks) to
        the last pixel of the answer."""
        self.watcher.button(True)
        self.idle(0.1)
        return self.answer(shown, self.watcher.button(False))

    def key_click(self, shown):
        """Alt+C, timed from the key's press."""
        self.watcher.key("Alt_L", True)
        sent = self.watcher.key("c", True)
        self.watcher.key("c", False)
        self.watcher.key("Alt_L", False)
        return self.answer(shown, sent)


def turned(items, round_number):
    shift = round_number % len(items)
    return items[shift:] + items[:shift]


def measure_windows(session, programs, rounds, warm_up):
    times = {key: [] for key in ("form", "window", "exec", "hello")}
    mapped = {key: [] for key in times}
    clicks = {key: [] for key, _ in CLICK_ROWS}
    for round_number in range(warm_up + rounds):
        for key in turned(list(times), round_number):
            process, shown, to_map, to_paint = session.show([programs[key]])
            seen = {}
            if key == "window":
                session.ready_for_input(shown)
                seen["mouse_first"] = session.mouse_click(shown)
                seen["mouse_later"] = session.mouse_click(shown)
                seen["key_later"] = session.key_click(shown)
            elif key == "exec":
                session.ready_for_input(shown)
                seen["key_first"] = session.key_click(shown)
            session.close(process, shown)
            if round_number >= warm_up:
                times[key].append(to_paint)
                mapped[key].append(to_map)
                for click, seconds in seen.items():
                    clicks[click].append(seconds)
        done = "warm-up round" if round_number < warm_up else f"round {round_number + 1 - warm_up} of {rounds}"
        print(f"windows: {done} done", file=sys.stderr, flush=True)
    return times, mapped, clicks


def measure_processes(programs, rounds, warm_up):
    elenco, itertools_line = commandline_vs_python.commands(programs["vorteno"], WORD, True)
    commands = {
        "version": [programs["vorteno"], "--version"],
        "bare": [programs["bare"]],
        "elenco": elenco,
        "python": itertools_line,
    }
    printed = {key: subprocess.run(command, capture_output=True, check=True).stdout
               for key, command in commands.items()}
    if printed["version"] != printed["bare"]:
        raise Failure(f"vorteno --version and startup_bare_core print different lines: "
                      f"{printed['version']!r}, {printed['bare']!r}")
    if printed["elenco"] != printed["python"]:
        raise Failure(f"vorteno --elenco {WORD} and the itertools one-liner print different lines")
    times = {key: [] for key in commands}
    # Each pair by itself: a few-millisecond start that follows the Python
    # run was measured to take up to half as long again as one that follows
    # its own kind, and that would be the neighbour's doing.
    for pair in (("version", "bare"), ("elenco", "python")):
        for round_number in range(warm_up + rounds):
            for key in turned(list(pair), round_number):
                start = time.perf_counter()
                subprocess.run(commands[key], stdout=subprocess.DEVNULL, check=True)
                if round_number >= warm_up:
                    times[key].append(time.perf_counter() - start)
    return times


def ms(seconds):
    return f"{seconds * 1e3:.1f} ms"


def spread(values):
    return f"{min(values) * 1e3:.1f}–{max(values) * 1e3:.1f} ms"


def report(windows, mapped, clicks, processes):
    """The tables and the targets, as Markdown."""
    median = {key: statistics.median(values) for key, values in {**windows, **processes}.items()}
    click = {key: statistics.median(values) for key, values in clicks.items()}
    window_table = benchdoc.markdown_table(
        ["program", "mapped", "painted", "painted, fastest–slowest", "painted / `startup_form_reference`"],
        [[label, ms(statistics.median(mapped[key])), ms(median[key]), spread(windows[key]),
          f"{median[key] / median['form']:.2f}x"] for key, label in WINDOW_ROWS])
    click_table = benchdoc.markdown_table(
        ["click on Calcola (ROMA, 24 words)", "to the last pixel", "fastest–slowest"],
        [[label, ms(click[key]), spread(clicks[key])] for key, label in CLICK_ROWS])
    process_table = benchdoc.markdown_table(
        ["whole process", "time", "against", "time", "ratio"],
        [["`vorteno --version`", ms(median["version"]), "`startup_bare_core` (QCoreApplication, prints the same)",
          ms(median["bare"]), f"{median['version'] / median['bare']:.2f}x as long"],
         [f"`vorteno --elenco {WORD} > /dev/null`", ms(median["elenco"]), "Python's itertools one-liner",
          ms(median["python"]), f"{median['python'] / median['elenco']:.1f}x faster"]])
    targets = [
        ("`vorteno --version` within 1.5x a bare QCoreApplication program",
         median["version"] / median["bare"], lambda r: r <= 1.5, "{:.2f}x"),
        (f"`vorteno --elenco {WORD}` at least 2.5x faster than Python's itertools",
         median["python"] / median["elenco"], lambda r: r >= 2.5, "{:.1f}x"),
        ("the window painted within 1.1x the 13-widget Qt program",
         median["window"] / median["form"], lambda r: r <= 1.1, "{:.2f}x"),
        ("the first click to pixels under 16.7 ms (mouse)",
         click["mouse_first"] * 1e3, lambda t: t < 16.7, "{:.1f} ms"),
        ("later clicks to pixels under 10 ms (mouse)",
         click["mouse_later"] * 1e3, lambda t: t < 10, "{:.1f} ms"),
        ("Alt+C first in a fresh process within 1.5x the mouse's first click",
         click["key_first"] / click["mouse_first"], lambda r: r <= 1.5, "{:.2f}x"),
        ("a later Alt+C within 1.5x a later mouse click",
         click["key_later"] / click["mouse_later"], lambda r: r <= 1.5, "{:.2f}x"),
    ]
    target_lines = [f"- Target: {what}: {shown.format(value)}, {'met' if meets(value) else 'NOT MET'}."
                    for what, value, meets, shown in targets]
    return "\n\n".join([
        "The window, from the spawn to all of it painted:", window_table,
        "A click on Calcola to the last pixel of its answer:", click_table,
        "Whole processes, output to /dev/null:", process_table,
        "\n".join(target_lines)])



def program_paths(arguments):
    build = arguments.build
    paths = {
        "vorteno": arguments.vorteno or os.path.join(build, "program", "vorteno"),
        "window": arguments.window or os.path.join(build, "program", "vorteno-finestra"),
        "form": arguments.form_reference or os.path.join(build, "bench", "startup", "startup_form_reference"),
        "hello": arguments.qt_hello or os.path.join(build, "bench", "startup", "startup_qt_hello"),
        "bare": arguments.bare_core or os.path.join(build, "bench", "startup", "startup_bare_core"),
    }
    paths["exec"] = paths["vorteno"]
    for path in paths.values():
        if not os.access(path, os.X_OK):
            sys.exit(f"not a program: {path}")
    return paths


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(benchdoc.ROOT, "build", "release"))
    parser.add_argument("--runs", type=int, default=21, help="measured rounds (21)")
    parser.add_argument("--quick", action="store_true", help="one round, no warm-up: proves that it all runs")
    parser.add_argument("--record", metavar="PAGE", help="also write the tables into their section of PAGE "
                                                         "(docs/benchmarks.md)")
    for option in ("vorteno", "window", "form-reference", "qt-hello", "bare-core"):
        parser.add_argument(f"--{option}", metavar="PATH")
    arguments = parser.parse_args()
    rounds = 1 if arguments.quick else arguments.runs
    warm_up = 0 if arguments.quick else 1
    programs = program_paths(arguments)

    missing = desktop.missing_tools()
    try:
        import xevents
    except ImportError as error:
        missing.append(f"python3-xlib ({error})")
    if missing:
        print(f"missing: {', '.join(missing)}")
        sys.exit(SKIP)

    when = benchdoc.started()
    machine = benchdoc.machine()
    try:
        with StartupDesktop() as desk:
            try:
                watcher = xevents.Watcher(desk.display)
            except xevents.Unavailable as error:
                print(f"cannot watch the X server: {error}")
                sys.exit(SKIP)
            session = Session(desk, watcher)
            try:
                windows, mapped, clicks = measure_windows(session, programs, rounds, warm_up)
            finally:
                watcher.close()
        processes = measure_processes(programs, rounds, warm_up)
    except (Failure, RuntimeError, subprocess.CalledProcessError) as error:
        sys.exit(f"startup_benchmark: {error}")

    body = report(windows, mapped, clicks, processes)
    print(body)
    late = ("Every window was watched from its creation." if not session.late_watches else
            f"{session.late_watches} window{'s were' if session.late_watches > 1 else ' was'} shown before the "
            "watcher had taken in its creation, and timed from the changes to the whole screen.")
    print(late)
    if arguments.record:
        details = [
            f"Medians of {rounds} rounds (`--runs {rounds}`) after one to warm up; each round starts every "
            "window program once, in an order that turns round by round, and each pair of whole processes "
            "has rounds of its own. " + late,
            f"Xvfb {StartupDesktop.SCREEN} with openbox and a session bus; Qt {qt_version()}; "
            f"Python {platform.python_version()} (`{sys.executable}`) for the itertools one-liner.",
        ]
        benchdoc.record(arguments.record, "startup", benchdoc.provenance(when, machine, details) + "\n\n" + body)


def qt_version():
    try:
        return subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, text=True,
                              check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "(version unknown)"


if __name__ == "__main__":
    main()
