# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the real program on a private X server with a window manager, types
into it with xdotool and reads it back through the accessibility bus.

Each script gets an X server on a display it picks itself and a session
bus of its own, so scripts run side by side. Every wait is bounded, and
every process started here is ended here, also when a test fails.
"""

import contextlib
import os
import signal
import subprocess
import sys
import time
import unittest

import gi

# A run leaves no bytecode of the shared desktop in the source tree.
sys.dont_write_bytecode = True
# The X desktop is the one the startup benchmark starts too, beside its shell twin.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts"))
import desktop as xdesktop  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The program answers the bus only between its time slices during a run:
# give each call room, but never let one hang a test.
Atspi.set_timeout(3000, 15000)

WINDOW_TITLE = "Vorteno"
# Deadlines for what never comes, never a measure: with every core busy, a
# key typed or a window shown takes ten times as long as on a quiet machine.
START_TIMEOUT = 60.0
EXIT_TIMEOUT = 30.0
UI_TIMEOUT = 30.0

# Set by main() from the command line.
PROGRAM = None


def wait_for(description, read, expected, timeout=UI_TIMEOUT, interval=0.02):
    """Polls read() until it returns expected; fails with what it last saw."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            seen = read()
        except Exception as error:  # a bus call that timed out or a gone object
            seen = f"<{type(error).__name__}: {error}>"
        if seen == expected:
            return seen
        if time.monotonic() > deadline:
            raise AssertionError(f"{description}: expected {expected!r}, saw {seen!r} after {timeout:g} s")
        time.sleep(interval)


def wait_until(description, read, timeout=UI_TIMEOUT, interval=0.02):
    """Polls read() until it returns something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        seen = read()
        if seen:
            return seen
        if time.monotonic() > deadline:
            raise AssertionError(f"{description}: not seen within {timeout:g} s")
        time.sleep(interval)


class Desktop(xdesktop.Desktop):
    """Xvfb on a display it chooses itself, openbox managing its windows, and
    a session bus of its own that carries the accessibility bus."""

    def __init__(self):
        super().__init__("vorteno-e2e-")

    def _start(self):
        self._start_server()
        self._start_manager()
        self._start_bus()

    def _start_bus(self):
        # The accessibility bus launcher keeps its socket in XDG_RUNTIME_DIR,
        # by default the same for every test: each bus gets a directory of
        # its own. libatspi joins the first session bus it sees, so this
        # process takes this one.
        super()._start_bus()
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]

    def tool(self, *args, check=True, timeout=UI_TIMEOUT):
        """Runs an X client such as xdotool or wmctrl on this display."""
        return subprocess.run(args, env=self.env, check=check, timeout=timeout,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def key(self, *keys):
        self.tool("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        self.tool("xdotool", "type", "--delay", "30", text, timeout=UI_TIMEOUT + 0.03 * len(text))


class Program:
    """The program under test, its window and its accessible tree."""

    def __init__(self, desktop, program):
        self.desktop = desktop
        self._listeners = []
        env = dict(desktop.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.process = xdesktop.start([program], env)
        try:
            try:
                self.window_id = wait_until("program window mapped", self._window_at_start, START_TIMEOUT)
            except AssertionError as error:
                raise AssertionError(f"{error}; {self._how_it_stands()}") from None
            wait_for("active window", self._active_window, self.window_id, START_TIMEOUT)
            self.app = wait_until("program on the accessibility bus", self._find_application, START_TIMEOUT)
            self.window = wait_until("window on the accessibility bus",
                                     lambda: self._child(self.app, None, WINDOW_TITLE))
            self.children = [self.window.get_child_at_index(i) for i in range(self.window.get_child_count())]
            # Their names are their texts, empty at start: tell them by place.
            self.result_labels = sorted(
                (child for child in self.children if child.get_role_name() == "label" and not child.get_name()),
                key=lambda label: label.get_extents(Atspi.CoordType.WINDOW).y)
            self.text_box = self.control("text", "Testo da permutare")
            self.list = self.control("list", "Permutazioni")
        except BaseException:
            self.stop()
            raise

    def stop(self):
        for listener, event_type in self._listeners:
            listener.deregister(event_type)
        self._listeners = []
        xdesktop.stop(self.process)

    # --- X side -------------------------------------------------------------

    def _visible_window(self):
        found = self.desktop.tool("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                  "--name", f"^{WINDOW_TITLE}$", check=False).stdout.split()
        return found[0] if found else None

    def _how_it_stands(self):
        """What a window that does not come shows: the program's windows, the
        window manager's, where the program waits."""
        ids = self.desktop.tool("xdotool", "search", "--pid", str(self.process.pid), check=False).stdout.split()
        names = [self.desktop.tool("xdotool", "getwindowname", i, check=False).stdout.strip() for i in ids]
        managed = self.desktop.tool("wmctrl", "-l", check=False).stdout.strip().replace("\n", " | ")
        try:
            with open(f"/proc/{self.process.pid}/stat") as stat:
                state = stat.read().split(") ", 1)[1].split()[0]
            with open(f"/proc/{self.process.pid}/wchan") as wchan:
                state += " in " + wchan.read()
        except OSError as failure:
            state = str(failure)
        return f"its windows {list(zip(ids, names))}, managed [{managed}], the program {state}"

    def _window_at_start(self):
        if self.process.poll() is not None:
            raise AssertionError(f"program exited with status {self.process.returncode} before showing its window")
        return self._visible_window()

    def _active_window(self):
        return self.desktop.tool("xdotool", "getactivewindow", check=False).stdout.strip()

    def active_window_name(self):
        return self.desktop.tool("xdotool", "getactivewindow", "getwindowname", check=False).stdout.rstrip("\n")

    def wait_active(self, title):
        """Waits until the window of that title has the keyboard, as a user
        waits for a window that opens before typing into it: a key sent
        before goes to the window under it, which a modal one blocks."""
        wait_for(f"{title!r} the active window", self.active_window_name, title)

    def close(self):
        """What the close box does: asks the window manager to close the window."""
        self.desktop.tool("wmctrl", "-i", "-c", self.window_id)

    def wait_for_window_manager(self):
        """Returns once the window manager has handled every request made so
        far: it handles them in order, and the one made now marks the window."""
        self.desktop.tool("wmctrl", "-i", "-r", self.window_id, "-b", "add,above")
        wait_until("the window manager's mark on the window", lambda: "_NET_WM_STATE_ABOVE" in self.desktop.tool(
            "xprop", "-id", self.window_id, "_NET_WM_STATE", check=False).stdout)

    def window_shown(self):
        return self.process.poll() is None and self._visible_window() is not None

    def slowed_down(self):
        return SlowedDown(self.process)

    def wait_exit(self, timeout=EXIT_TIMEOUT):
        """Returns the exit status; fails if the program is still running."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"program still running {timeout:g} s later") from None

    # --- Accessibility side -------------------------------------------------

    def _find_application(self):
        desktop = Atspi.get_desktop(0)
        desktop.clear_cache()
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is not None and app.get_process_id() == self.process.pid and app.get_child_count() > 0:
                return app
        return None

    @staticmethod
    def _child(parent, role, name=None):
        for index in range(parent.get_child_count()):
            child = parent.get_child_at_index(index)
            if role in (None, child.get_role_name()) and name in (None, child.get_name()):
                return child
        return None

    def describe(self):
        """Role and name of every control in the window, in tree order."""
        self.window.clear_cache()
        return [(child.get_role_name(), child.get_name()) for child in self.children]

    def control(self, role, name):
        for child in self.children:
            if child.get_role_name() == role and child.get_name() == name:
                return child
        raise AssertionError(f"no {role} named {name!r} in the window; seen: {self.describe()}")

    def labels(self):
        """The texts of the two result labels, the one above the list first."""
        self.window.clear_cache()
        return tuple(label.get_name() for label in self.result_labels)

    def found_label(self):
        self.result_labels[0].clear_cache()
        return self.result_labels[0].get_name()

    def count_label(self):
        self.result_labels[-1].clear_cache()
        return self.result_labels[-1].get_name()

    def text(self):
        self.text_box.clear_cache()
        return Atspi.Text.get_text(self.text_box, 0, -1)

    def items(self, indexes=None):
        """Item count of the list and the texts at the given indexes (all by default)."""
        self.list.clear_cache()
        count = self.list.get_child_count()
        indexes = range(count) if indexes is None else indexes
        return count, [self.list.get_child_at_index(i).get_name() for i in indexes]

    def watch_state_changes(self, accessible, state, value):
        """From now on, listens for the bus telling of the accessible's state
        turning to value; returns a function that says whether it has, once
        it has taken in what the bus sent."""
        heard = []

        def told(event):
            if event.source == accessible and bool(event.detail1) == value:
                heard.append(event.type)

        listener = Atspi.EventListener.new(told)
        event_type = f"object:state-changed:{state}"
        listener.register(event_type)
        self._listeners.append((listener, event_type))

        def seen():
            context = GLib.MainContext.default()
            while context.iteration(False):
                pass
            return bool(heard)
        return seen

    @staticmethod
    def has_state(accessible, state):
        accessible.clear_cache()
        return accessible.get_state_set().contains(state)

    def focused(self):
        """Role and name of the control that has the keyboard focus."""
        self.window.clear_cache()
        focused = [(child.get_role_name(), child.get_name()) for child in self.children
                   if child.get_state_set().contains(Atspi.StateType.FOCUSED)]
        return focused[0] if len(focused) == 1 else tuple(focused)

    @staticmethod
    def _shown_descendants(parent):
        for child in (parent.get_child_at_index(i) for i in range(parent.get_child_count())):
            if child.get_state_set().contains(Atspi.StateType.SHOWING):
                yield child
                yield from Program._shown_descendants(child)

    def alert(self):
        """Title, shown texts and buttons of the program's message box, or None."""
        self.app.clear_cache()
        box = self._child(self.app, "alert")
        if box is None:
            return None
        shown = list(self._shown_descendants(box))
        return (box.get_name(),
                [child.get_name() for child in shown if child.get_role_name() == "label"],
                [child.get_name() for child in shown if child.get_role_name() == "push button"])


class SlowedDown:
    """Lets a process run only a small share of the time, as on a far busier
    machine, so that a test can catch it in the middle of its work."""

    # The share is of CPU time, counted on the program's main thread
    # (/proc/PID/schedstat): a share of wall time gives it no time at all on
    # a busy machine, where it waits longer than that for a core. Waiting
    # idle, it runs for up to 50 ms at a time. A process of its own, at
    # real-time priority where allowed: in a thread of the test, or
    # preempted, the cycle would let a whole run slip by.
    _CYCLE = """
import contextlib, os, signal, sys, time
pid, running, stopped = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
with contextlib.suppress(OSError):
    os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(1))
def ran():
    try:
        with open(f"/proc/{pid}/schedstat") as stat:
            return int(stat.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        sys.exit(0)
while True:
    os.kill(pid, signal.SIGSTOP)
    time.sleep(stopped)
    start, end = ran(), time.perf_counter() + 0.05
    os.kill(pid, signal.SIGCONT)
    while ran() - start < running and time.perf_counter() < end:
        pass
"""

    def __init__(self, process, running=0.0001, stopped=0.01):
        self._process = process
        self._running = running
        self._stopped = stopped
        self._cycler = None

    def _signal(self, number):
        with contextlib.suppress(ProcessLookupError):
            os.kill(self._process.pid, number)

    def _stop_cycling(self):
        if self._cycler is not None:
            self._cycler.terminate()
            self._cycler.wait(UI_TIMEOUT)
            self._cycler = None

    def resume(self):
        """Back to running a share of the time."""
        self._cycler = subprocess.Popen(
            [sys.executable, "-c", self._CYCLE, str(self._process.pid), str(self._running), str(self._stopped)])

    def hold(self):
        """Keeps the process stopped until resume() or the end."""
        self._stop_cycling()
        self._signal(signal.SIGSTOP)

    def __enter__(self):
        self.resume()
        return self

    def __exit__(self, *exc):
        self._stop_cycling()
        self._signal(signal.SIGCONT)
        return False


class ProgramTest(unittest.TestCase):
    """A fresh program for every test, all on the one desktop of the script."""

    desktop = None

    def setUp(self):
        self.program = Program(self.desktop, PROGRAM)
        self.addCleanup(self.program.stop)

    def enter(self, text):
        """Empties the text box with Alt+A and types text, in upper case."""
        self.desktop.key("alt+a")
        wait_for("text after Azzera", self.program.text, "")
        if text:
            self.desktop.type(text)
            wait_for("text typed", self.program.text, text)

    def run_and_wait(self, found):
        """Alt+C, then waits for the found count the run ends with."""
        self.desktop.key("alt+c")
        wait_for("found count at the end of the run", self.program.found_label, found, timeout=2 * UI_TIMEOUT)


def main():
    global PROGRAM
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-VORTENO [unittest options]")
    PROGRAM = sys.argv[1]
    with Desktop() as desktop:
        ProgramTest.desktop = desktop
        result = unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
