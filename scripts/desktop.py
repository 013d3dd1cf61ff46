# SPDX-License-Identifier: GPL-3.0-or-later
"""An X desktop of a script's own, the Python twin of desktop.sh: Xvfb on a
display it picks itself (-displayfd), openbox managing its windows and a
session bus, as a user's desktop has one. Every process started here is
ended here, also when the script is killed."""
import contextlib
import ctypes
import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

START_TIMEOUT = 15.0
NEEDED = ("Xvfb", "openbox", "dbus-daemon")
OPENBOX = ("openbox", "--config-file", "/etc/xdg/openbox/rc.xml")

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def missing_tools():
    return [tool for tool in NEEDED if shutil.which(tool) is None]


def _die_with_parent():
    # Also when the script is killed, say by CTest's time-out.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def start(args, env, **kwargs):
    """A process in a group of its own, so that stop() reaches its children."""
    return subprocess.Popen(args, env=env, start_new_session=True, preexec_fn=_die_with_parent, **kwargs)


def stop(process, grace=3.0):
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


def start_reporting(args, env):
    """Starts a server that writes one line (its display, its address) to the
    descriptor put in place of {fd}; returns the process and the line."""
    read_end, write_end = os.pipe()
    line = b""
    process = None
    try:
        process = start([arg.format(fd=write_end) for arg in args], env, pass_fds=(write_end,),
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
        stop(process)
        raise RuntimeError(f"{args[0]} did not report within {START_TIMEOUT:g} s (got {line!r})")
    return process, line.decode().strip()


class Desktop(contextlib.AbstractContextManager):
    """Started on entry, in the order of _start(); ended on exit in the
    reverse order, as well as when a start fails."""

    SCREEN = "1024x768x24"
    # Left from the user's session, they would lead programs away from this one.
    FORGOTTEN = ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS")

    def __init__(self, prefix):
        self._runtime = tempfile.TemporaryDirectory(prefix=prefix)
        self._processes = []
        self.env = None
        self.display = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        for process in reversed(self._processes):
            stop(process)
        self._runtime.cleanup()
        return False

    def _start(self):
        self._start_server()
        self._start_bus()
        self._start_manager()

    def _start_server(self):
        server, number = start_reporting(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", self.SCREEN, "-nolisten", "tcp", "-noreset"],
            os.environ.copy())
        self._processes.append(server)
        self.display = f":{number}"
        env = os.environ.copy()
        for variable in self.FORGOTTEN:
            env.pop(variable, None)
        # What the programs remember between sessions stays in the desktop's
        # folder: never the user's settings, and none from an earlier run.
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self._runtime.name,
                   XDG_CONFIG_HOME=os.path.join(self._runtime.name, "config"))
        self.env = env

    def _start_bus(self):
        bus, address = start_reporting(["dbus-daemon", "--session", "--nofork", "--print-address={fd}"],
                                       self.env)
        self._processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_manager(self):
        # openbox runs --startup once it manages windows: a window mapped
        # before that is never shown.
        ready = os.path.join(self._runtime.name, "openbox-ready")
        manager = start([*OPENBOX, "--startup", f"touch {ready}"], self.env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._processes.append(manager)
        deadline = time.monotonic() + START_TIMEOUT
        while not os.path.exists(ready):
            if time.monotonic() > deadline or manager.poll() is not None:
                raise RuntimeError("openbox did not start")
            time.sleep(0.02)
