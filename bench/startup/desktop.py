# SPDX-License-Identifier: GPL-3.0-or-later
"""An X desktop of the benchmark's own: Xvfb on a display it picks itself
(-displayfd), openbox managing its windows and a session bus, as a user's
desktop has one and Qt asks it for the accessibility bus at start. Every
process started here is ended here."""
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

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def missing_tools():
    return [tool for tool in NEEDED if shutil.which(tool) is None]


def _die_with_parent():
    # Also when the benchmark is killed, say by CTest's time-out.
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


def _start_reporting(args, env):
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
    SCREEN = "1024x768x24"

    def __init__(self):
        self._runtime = tempfile.TemporaryDirectory(prefix="vorteno-startup-")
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
        server, number = _start_reporting(
            ["Xvfb", "-displayfd", "{fd}", "-screen", "0", self.SCREEN, "-nolisten", "tcp", "-noreset"],
            os.environ.copy())
        self._processes.append(server)
        self.display = f":{number}"
        env = os.environ.copy()
        for variable in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "QT_QPA_PLATFORM",
                         "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY", "SESSION_MANAGER"):
            env.pop(variable, None)
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self._runtime.name)
        bus, address = _start_reporting(["dbus-daemon", "--session", "--nofork", "--print-address={fd}"], env)
        self._processes.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env = env
        # openbox runs --startup once it manages windows: a window mapped
        # before that is never shown.
        ready = os.path.join(self._runtime.name, "openbox-ready")
        self._processes.append(start(["openbox", "--config-file", "/etc/xdg/openbox/rc.xml",
                                      "--startup", f"touch {ready}"], env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + START_TIMEOUT
        while not os.path.exists(ready):
            if time.monotonic() > deadline or self._processes[-1].poll() is not None:
                raise RuntimeError("openbox did not start")
            time.sleep(0.02)
