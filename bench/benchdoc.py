# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes one benchmark script's section of docs/benchmarks.md: the figures it
printed, with the machine, the date and the command that produced them,
between the section's marker comments. The rest of the page is left alone."""
import datetime
import os
import platform
import re
import shlex
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def markers(section):
    return f"<!-- {section}: begin -->", f"<!-- {section}: end -->"


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8", errors="replace") as cpuinfo:
            for line in cpuinfo:
                key, _, value = line.partition(":")
                if key.strip() == "model name":
                    return value.strip()
    except OSError:
        pass
    return platform.processor() or platform.machine() or "unknown processor"


def machine():
    """The machine as one line: processor, processors online, load, system."""
    facts = [cpu_model(), f"{os.cpu_count()} logical processors"]
    if hasattr(os, "sched_getaffinity"):
        usable = len(os.sched_getaffinity(0))
        if usable != os.cpu_count():
            facts.append(f"{usable} of them usable by the run")
    # A shared machine's figures wander: say how busy it was when the run began.
    if hasattr(os, "getloadavg"):
        facts.append(f"load average {os.getloadavg()[0]:.2f} at the start")
    facts.append(f"{platform.system()} {platform.release()}")
    return ", ".join(facts)


def shown_path(path):
    """A path inside the repository as typed from its top; others as given."""
    absolute = os.path.abspath(path)
    if absolute.startswith(ROOT + os.sep):
        return os.path.relpath(absolute, ROOT)
    return path


def command_line():
    """The command that is running, as one would type it from the top of the
    repository."""
    return shlex.join([shown_path(sys.argv[0])] + sys.argv[1:])


def started():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")


def provenance(when, machine_line, details):
    """The lines that say where a section's figures come from."""
    lines = [f"Written by `{command_line()}`, started {when}.", "", f"- Machine: {machine_line}."]
    lines += [f"- {detail}" for detail in details]
    return "\n".join(lines)


def record(page, section, body):
    """Replaces what stands between the section's markers in page by body."""
    begin, end = markers(section)
    try:
        with open(page, encoding="utf-8") as existing:
            text = existing.read()
    except OSError as error:
        sys.exit(f"cannot read {page}: {error.strerror}")
    pattern = re.compile(re.escape(begin) + r".*?" + re.escape(end), re.DOTALL)
    if len(pattern.findall(text)) != 1:
        sys.exit(f"{page} must hold the markers {begin} and {end} once, in that order")
    text = pattern.sub(lambda _: f"{begin}\n{body.strip()}\n{end}", text)
    write_whole(page, text)


def write_whole(path, text):
    """Writes the file whole or not at all: a reader never sees half of it."""
    directory = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(dir=directory, prefix=".", suffix=".tmp")
    try:
        with os.fdopen(handle, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise
    print(f"wrote {path}")


def markdown_table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)
