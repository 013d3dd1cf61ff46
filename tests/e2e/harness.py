# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the real program on a private X server with a window manager, types
into it with xdotool and reads it back through the accessibility bus.

Each script gets an X server on a display it picks itself and a session
bus of its own, so scripts run side by side. Every wait is bounded, and
every process started here is ended here, also when a test fails.
"""

import contextlib
import ctypes
import os
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# The program answers the bus only between its time slices during a run:
# give each call room, but never let one hang a test.
Atspi.set_timeout(3000, 15000)

WINDOW_TITLE = "Vorteno"
START_TIMEOUT = 15.0
EXIT_TIMEOUT = 5.0
UI_TIMEOUT = 5.0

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


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # Also when this script is killed, say by CTest's time-out.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def _start(args, env, **kwargs):
    # A group of its own, so that _stop() reaches whatever the process spawns.
    return subprocess.Popen(args, env=env, start_new_session=True, preexec_fn=_die_with_parent, **kwargs)


def _stop(process, grace=3.0):
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(grace)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait(grace)
    except ProcessLookupError:
        pass


def _start_reporting(args, env):
    """Starts a server that writes one line (its display, its address) to the
    file descriptor put in place of {fd} in args; returns it and the line."""
    read_end, write_end = os.pipe()
    line = b""
    try:
        process = _start([arg.format(fd=write_end) for arg in args], env=env, pass_fds=(write_end,),
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        write_end = None
        # The line may come in pieces, and the server dies if the pipe is
        # closed before it has written all of it.
        deadline = time.monotonic() + START_TIMEOUT
        while not line.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            piece = os.read(read_end, 4096) if ready else b""
            if not piece:
                break
            line += piece
    finally:
        os.close(read_end)
        if write_end is not None:
            os.close(write_end)
    if not line.endswith(b"\n"):
        _stop(process)
        raise AssertionError(f"{args[0]} did not report within {START_TIMEOUT:g} s (got {line!r})")
    return process, line.decode().strip()


class Desktop:
    """Xvfb on a display it chooses itself, openbox managing its windows, and
    a session bus of its own that carries the accessibility bus."""

    def __init__(self):
        self._runtime = tempfile.TemporaryDirectory(prefix="vorteno-e2e-")
        self._server = None
        self._manager = None
        self._bus = None
        self.env = None

    def __enter__(self):
        try:
            self._start_server()
            self._start_manager()
            self._start_bus()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        _stop(self._bus)
        _stop(self._manager)
        _stop(self._server)
        self._runtime.cleanup()
        return False

    def _start_server(self):
        self._server, number = _start_reporting(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
            os.environ.copy())
        env = os.environ.copy()
        env.update(DISPLAY=f":{number}", XDG_RUNTIME_DIR=self._runtime.name)
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("AT_SPI_BUS_ADDRESS", None)
        self.env = env

    def _start_bus(self):
        # The accessibility bus launcher keeps its socket in XDG_RUNTIME_DIR,
        # by default the same for every test: each bus gets a directory of
        # its own. libatspi joins the first session bus it sees, so this
        # process takes this one.
        self._bus, address = _start_reporting(["dbus-daemon", "--session", "--nofork", "--print-address={fd}"],
                                              self.env)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_manager(self):
        self._manager = _start(["openbox", "--config-file", "/etc/xdg/openbox/rc.xml"], env=self.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("window manager running (wmctrl -m)",
                 lambda: self.tool("wmctrl", "-m", check=False).returncode, 0, START_TIMEOUT)

    def tool(self, *args, check=True):
        """Runs an X client such as xdotool or wmctrl on this display."""
        return subprocess.run(args, env=self.env, check=check, timeout=UI_TIMEOUT,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def key(self, *keys):
        self.tool("xdotool", "key", "--delay", "30", *keys)

    def type(self, text):
        self.tool("xdotool", "type", "--delay", "30", text)


class Program:
    """The program under test, its window and its accessible tree."""

    def __init__(self, desktop, program):
        self.desktop = desktop
        env = dict(desktop.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.process = _start([program], env=env)
        try:
            self.window_id = wait_until("program window mapped", self._window_at_start, START_TIMEOUT)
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
        _stop(self.process)

    # --- X side -------------------------------------------------------------

    def _visible_window(self):
        found = self.desktop.tool("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                                  "--name", f"^{WINDOW_TITLE}$", check=False).stdout.split()
        return found[0] if found else None

    def _window_at_start(self):
        if self.process.poll() is not None:
            raise AssertionError(f"program exited with status {self.process.returncode} before showing its window")
        return self._visible_window()

    def _active_window(self):
        return self.desktop.tool("xdotool", "getactivewindow", check=False).stdout.strip()

    def close(self):
        """What the close box does: asks the window manager to close the window."""
        self.desktop.tool("wmctrl", "-i", "-c", self.window_id)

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

    # A process of its own, at real-time priority where allowed: in a thread
    # of the test, or preempted on a busy machine, the cycle stretches the
    # running share to milliseconds, in which a whole run slips by.
    _CYCLE = """
import contextlib, os, signal, sys, time
pid, running, stopped = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
with contextlib.suppress(OSError):
    os.sched_setscheduler(0, os.SCHED_FIFO, os.sched_param(1))
while True:
    os.kill(pid, signal.SIGSTOP)
    time.sleep(stopped)
    os.kill(pid, signal.SIGCONT)
    end = time.perf_counter() + running
    while time.perf_counter() < end:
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
        wait_for("found count at the end of the run", self.program.found_label, found, timeout=20)


def main():
    global PROGRAM
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} PATH-TO-VORTENO [unittest options]")
    PROGRAM = sys.argv[1]
    with Desktop() as desktop:
        ProgramTest.desktop = desktop
        result = unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2, exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
