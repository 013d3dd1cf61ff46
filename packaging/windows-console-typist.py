#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Types lines into a console program under Wine as a user at a Command
Prompt does: the program runs in a terminal of its own (a pseudo-terminal,
1,024 columns by 50 rows, which Wine makes its console: wide enough that
no line of a long build path wraps), and each line is
typed, UTF-8 as the terminal's locale says, once the program shows its
next prompt (a drive, a folder and ">") and the console reads the keys. A
line that starts with "> " is the running program's input instead (the
rest of it), typed once the console has shown the line typed before it,
that is once that line was read. With --until, the typing ends once the
terminal shows text that matches it (a regular expression), and the
program is ended there. What the
terminal received is kept in the transcript; the exit status is the
program's.

    windows-console-typist.py --lines FILE --transcript FILE --seconds N [--until REGEX] -- wine cmd
"""
import argparse
import fcntl
import os
import pty
import re
import select
import struct
import sys
import termios
import time

PROMPT = re.compile(rb"[A-Za-z]:\\[^\r\n>]*>")
# What a terminal is told besides the text: colours, cursor moves, titles.
CONTROL = re.compile(rb"\x1b\[[0-9;?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[@-Z\\-_]")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lines", required=True)
    parser.add_argument("--transcript", required=True)
    parser.add_argument("--seconds", type=float, required=True)
    parser.add_argument("--until")
    parser.add_argument("command", nargs="+")
    options = parser.parse_args()
    with open(options.lines, "rb") as lines_file:
        lines = lines_file.read().splitlines()

    pid, terminal = pty.fork()
    if pid == 0:
        fcntl.ioctl(sys.stdin.fileno(), termios.TIOCSWINSZ, struct.pack("HHHH", 50, 1024, 0, 0))
        os.execvp(options.command[0], options.command)
    deadline = time.monotonic() + options.seconds
    received = bytearray()
    ended = None

    # Reads what the terminal shows until the condition holds, the program
    # has ended, or the time is up.
    def read_until(condition):
        nonlocal ended
        while not condition():
            if ended is None:
                done, wait_status = os.waitpid(pid, os.WNOHANG)
                if done:
                    ended = os.waitstatus_to_exitcode(wait_status)
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            # Wine's server may hold the terminal open after the program
            # ends: the program's end is looked for every tenth of a second.
            ready, _, _ = select.select([terminal], [], [], min(left, 0.1))
            chunk = b""
            if ready:
                try:
                    chunk = os.read(terminal, 65536)
                except OSError:  # no one holds the terminal any more
                    pass
                received.extend(chunk)
            if not chunk and ended is not None:
                return condition()
            if ready and not chunk:
                # Closed, and the program not yet reaped.
                time.sleep(0.1)
        return True

    def prompts():
        return len(PROMPT.findall(CONTROL.sub(b"", bytes(received))))

    # Wine's console reads the terminal key by key once it has taken it
    # over, which ends the terminal's own echo; a line typed before is the
    # terminal's, and reaches the console mangled.
    def console_reads():
        try:
            return not termios.tcgetattr(terminal)[3] & termios.ECHO
        except termios.error:  # the terminal is gone
            return False

    status = 0
    at_prompts = 0
    typed_at, typed = 0, b""
    for line in lines:
        if line.startswith(b"> "):
            if not read_until(lambda: typed in CONTROL.sub(b"", bytes(received[typed_at:]))):
                print(f"the console never showed \"{typed.decode(errors='replace')}\" as read", file=sys.stderr)
                status = 124
                break
            typed_at, typed = len(received), line[2:]
            os.write(terminal, typed + b"\r")
            continue
        at_prompts += 1
        if not read_until(lambda: prompts() >= at_prompts and console_reads()):
            print(f"no prompt for line {at_prompts} ({line.decode(errors='replace')})", file=sys.stderr)
            status = 124
            break
        typed_at, typed = len(received), line
        os.write(terminal, line + b"\r")
    if status == 0 and options.until:
        until = re.compile(options.until.encode())
        if not read_until(lambda: until.search(CONTROL.sub(b"", bytes(received[typed_at:])))):
            print(f"the terminal never showed {options.until}", file=sys.stderr)
            status = 124
    elif status == 0 and not read_until(lambda: False) and ended is None:
        print(f"the program was still running after {options.seconds:g} s", file=sys.stderr)
        status = 124
    if ended is None:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    elif status == 0:
        status = ended
    with open(options.transcript, "wb") as transcript:
        transcript.write(received)
    return status


if __name__ == "__main__":
    sys.exit(main())
