# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes one benchmark script's section of docs/benchmarks.md: the figures it
printed, with the machine, the date, the run and the command that produced
them, between the section's marker comments. The rest of the page is left
alone."""
import datetime
import os
import platform
import re
import shlex
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Set by bench/record_all.sh to the start of its run, for every script it runs.
RUN_VARIABLE = "VORTENO_BENCH_RUN"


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


def inside_repository(path):
    absolute = os.path.abspath(path)
    return absolute == ROOT or absolute.startswith(ROOT + os.sep)


def shown_path(path):
    """A path inside the repository as typed from its top; anything else as given."""
    return os.path.relpath(os.path.abspath(path), ROOT) if inside_repository(path) else path


def command_line():
    """The command that is running, as one would type it from the top of the
    repository."""
    return shlex.join([shown_path(sys.argv[0])] + [shown_path(argument) for argument in sys.argv[1:]])


def outside_paths():
    """The arguments that name programs or build trees outside the repository
    (the page that is written may be anywhere)."""
    arguments = sys.argv[1:]
    pages = {arguments[i + 1] for i, argument in enumerate(arguments[:-1]) if argument == "--record"}
    return [argument for argument in arguments
            if argument not in pages and os.path.exists(argument) and not inside_repository(argument)]


def started():
    """The start of the measurement. A page never shows a path of the machine
    it was measured on, so a run that is to be recorded takes its programs
    from a build tree inside the repository, and says so before it measures."""
    if any(argument == "--record" or argument.startswith("--record=") for argument in sys.argv[1:]):
        outside = outside_paths()
        if outside:
            sys.exit(f"{sys.argv[0]}: a recorded run takes its programs from a build tree inside the repository,"
                     f" not {', '.join(outside)}")
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")


def commit():
    """The commit measured, and whether the code held changes beside it (the
    pages the scripts write are not code)."""
    def git(*arguments):
        return subprocess.run(["git", "-C", ROOT, *arguments], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, check=False).stdout.strip()
    head = git("rev-parse", "--short", "HEAD") or "unknown"
    return head + (" with changes of its own" if git("status", "--porcelain", "--untracked-files=no", "--", ".", ":(exclude)docs") else "")


def run_line(when):
    """Which run a section's figures come from."""
    shared = os.environ.get(RUN_VARIABLE)
    if shared:
        return f"Run: the one `bench/record_all.sh` started {shared}, at commit {commit()}."
    return f"Run: one of its own, started {when}, at commit {commit()}."


def provenance(when, machine_line, details):
    """The lines that say where a section's figures come from."""
    lines = [f"Written by `{command_line()}`, started {when}.", "", f"- {run_line(when)}",
             f"- Machine: {machine_line}."]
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


def package_version(package):
    """A Debian package's installed version, or "unknown"."""
    try:
        return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], capture_output=True,
                              text=True).stdout or "unknown"
    except OSError:
        return "unknown"
