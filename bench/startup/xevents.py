# SPDX-License-Identifier: GPL-3.0-or-later
"""A program's window as the X server tells of it: when it is mapped, when
its pixels change (the DAMAGE extension), when it is gone; and input sent
through XTest. Times are this process's monotonic clock when an event
arrives. Events only: asking the server about a window while it starts
was measured to inflate start-up times 2-3x, so nothing here sends a
request that waits for a reply while a time is being taken."""
import collections
import select
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import damage, xtest


class Unavailable(Exception):
    """The display lacks an extension the measurements need."""


class WatchedWindow:
    """One top-level window of the program, as the events have shown it."""

    def __init__(self, window, watched_from):
        self.window = window
        # The serial of the last request that set up its watching.
        self.watched_from = watched_from
        self.frame = None
        # Where it stands in its frame; on the screen, once the window
        # manager has said so.
        self.offset = (0, 0)
        self.screen_origin = None
        self.mapped = None
        # Shown before the server had taken in our watching: its first
        # pixels may have gone unseen by its own record, and only the
        # screen's tells when it was painted.
        self.watched_late = False
        self.gone = False
        self.width = self.height = None
        # (arrival, x, y, width, height) of every change to its pixels.
        self.damage = []

    def painted(self, screen_changes=None):
        """When its pixels since the map first covered all of it, or None:
        from its own record, or from the screen's changes since its map,
        given in its coordinates (before it, they were another window's)."""
        if self.mapped is None or self.width is None or (self.watched_late and screen_changes is None):
            return None
        changes = self.damage if screen_changes is None else [
            change for change in screen_changes if change[0] >= self.mapped]
        rects = []
        for arrival, *rect in changes:
            rects.append(rect)
            if covers(rects, self.width, self.height):
                return arrival
        return None


def covers(rects, width, height):
    """Whether the rectangles (x, y, width, height) together cover
    (0, 0, width, height): every cell of the grid their edges make is in one."""
    def edges(starts_and_sizes, end):
        return sorted({0, end, *(min(max(edge, 0), end)
                                 for start, size in starts_and_sizes for edge in (start, start + size))})

    columns = edges([(x, w) for x, _, w, _ in rects], width)
    rows = edges([(y, h) for _, y, _, h in rects], height)
    return all(any(x <= left and right <= x + w and y <= top and bottom <= y + h for x, y, w, h in rects)
               for left, right in zip(columns, columns[1:]) for top, bottom in zip(rows, rows[1:]))


class Watcher:
    def __init__(self, display_name):
        self.display = xdisplay.Display(display_name)
        for extension in ("DAMAGE", "XTEST"):
            if not self.display.has_extension(extension):
                raise Unavailable(f"the X server has no {extension} extension")
        self.display.damage_query_version()
        self._damage_event = self.display.extension_event.DamageNotify
        self.root = self.display.screen().root
        self._active_atom = self.display.intern_atom("_NET_ACTIVE_WINDOW")
        # The clients already there are the desktop's (openbox): their
        # windows, its frames among them, are never the program's.
        mask = self.display.display.info.resource_id_mask
        self._id_mask = ~mask
        self._desktop_clients = {child.id & ~mask for child in self.root.query_tree().children}
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.PropertyChangeMask)
        # The whole screen's changes, drawing into every window included: a
        # window the program showed before its own record could begin (on a
        # busy machine the program can map it before this process has even
        # read of its creation) is still seen painted there.
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.display.sync()
        self._queue = collections.deque()
        self.windows = {}
        self._screen_changes = []
        self._places = {}  # where each top-level (a frame) stands on the screen
        self._active_changed = False

    def close(self):
        self.display.close()

    # --- events ------------------------------------------------------------

    def forget(self):
        """Takes in whatever has arrived and starts a new record."""
        self.pump(time.perf_counter())
        self.windows = {}
        self._screen_changes = []

    def pump(self, until, stop=lambda: False):
        """Takes in events until the clock reaches until or stop() is true."""
        while not stop():
            if not self._next(until):
                return False
        return True

    def _next(self, deadline):
        if not self._queue:
            if self.display.pending_events() == 0:
                remaining = deadline - time.perf_counter()
                if remaining <= 0:
                    return False
                select.select([self.display], [], [], remaining)
            arrived = time.perf_counter()
            for _ in range(self.display.pending_events()):
                self._queue.append((self.display.next_event(), arrived))
            if not self._queue:
                return time.perf_counter() < deadline
        event, arrived = self._queue.popleft()
        self._take(event, arrived)
        return True

    def _take(self, event, arrived):
        if (event.type == X.CreateNotify and event.parent == self.root
                or event.type == X.ConfigureNotify and event.event == self.root):
            self._places[event.window.id] = (event.x, event.y)
            # A size set before the window manager took the window, which
            # a late watcher hears of from the root only.
            if event.window.id in self.windows:
                self.windows[event.window.id].width, self.windows[event.window.id].height = event.width, event.height
        if event.type == X.CreateNotify:
            if event.parent == self.root and event.window.id & self._id_mask not in self._desktop_clients:
                event.window.change_attributes(event_mask=X.StructureNotifyMask)
                event.window.damage_create(damage.DamageReportRawRectangles)
                self.display.flush()
                shown = WatchedWindow(event.window, self._last_serial())
                shown.width, shown.height = event.width, event.height
                self.windows[event.window.id] = shown
        elif event.type == X.ReparentNotify:
            # The window manager takes only top-levels that are shown into its frames.
            shown = self.windows.get(event.window.id)
            if shown is not None and event.parent != self.root:
                shown.frame = event.parent.id
                shown.offset = (event.x, event.y)
        elif event.type == X.MapNotify and event.event == self.root:
            # The frame's map, which the root always hears of, is when the
            # window can first be seen. The window itself is mapped just
            # before, possibly before it could be watched.
            for shown in self.windows.values():
                if shown.frame == event.window.id and shown.mapped is None:
                    shown.mapped = arrived
                    shown.watched_late = not processed(event.sequence_number, shown.watched_from)
        elif event.type == X.ConfigureNotify:
            shown = self.windows.get(event.window.id)
            if shown is not None and event.event == event.window:
                shown.width, shown.height = event.width, event.height
                # The window manager's own notice gives the place on the
                # screen; the server's, the place in the frame.
                if event.send_event:
                    shown.screen_origin = (event.x, event.y)
                elif shown.frame is not None:
                    shown.offset = (event.x, event.y)
        elif event.type == X.DestroyNotify:
            shown = self.windows.get(event.window.id)
            if shown is not None:
                shown.gone = True
        elif event.type == self._damage_event and event.drawable == self.root:
            area = event.area
            self._screen_changes.append((arrived, area.x, area.y, area.width, area.height))
        elif event.type == self._damage_event:
            shown = self.windows.get(event.drawable.id)
            if shown is not None:
                area = event.area
                shown.damage.append((arrived, area.x, area.y, area.width, area.height))
                if shown.width is None:
                    shown.width, shown.height = event.drawable_geometry.width, event.drawable_geometry.height
        elif event.type == X.PropertyNotify and event.window == self.root and event.atom == self._active_atom:
            self._active_changed = True

    # --- the program's window ----------------------------------------------

    def _last_serial(self):
        return (self.display.display.request_serial - 1) % 65536

    def top_level(self):
        """The program's top-level window once the window manager has it."""
        managed = [shown for shown in self.windows.values() if shown.frame is not None and not shown.gone]
        return managed[0] if managed else None

    def painted(self, shown):
        """When all of the window was painted since its map, or None."""
        if not shown.watched_late:
            return shown.painted()
        if shown.screen_origin is not None:
            left, top = shown.screen_origin
        elif shown.frame in self._places:
            frame_x, frame_y = self._places[shown.frame]
            left, top = frame_x + shown.offset[0], frame_y + shown.offset[1]
        else:
            return None
        return shown.painted([(arrival, x - left, y - top, width, height)
                              for arrival, x, y, width, height in self._screen_changes])

    def wait_painted(self, timeout, alive):
        """Waits until the program's top-level is mapped and all of it painted."""
        deadline = time.perf_counter() + timeout
        def done():
            shown = self.top_level()
            return (shown is not None and self.painted(shown) is not None) or not alive()
        self.pump(deadline, done)
        shown = self.top_level()
        return shown if shown is not None and self.painted(shown) is not None else None

    def wait_gone(self, shown, timeout):
        self.pump(time.perf_counter() + timeout, lambda: shown.gone)

    def wait_active(self, shown, timeout):
        """Waits until the window manager has made the window the active one.
        Asks the server, so only between measurements."""
        deadline = time.perf_counter() + timeout
        while True:
            self._active_changed = False
            active = self.root.get_full_property(self._active_atom, X.AnyPropertyType)
            if active is not None and shown.window.id in active.value:
                return True
            if not self.pump(deadline, lambda: self._active_changed):
                return False

    def origin(self, shown):
        """Where the window's top-left corner is on the screen (asks the server)."""
        where = self.root.translate_coords(shown.window, 0, 0)
        return where.x, where.y

    def wait_settled(self, shown, since, quiet, timeout, ignored=None):
        """The arrival of the last change to the window's pixels after since,
        once none has come for quiet seconds; None if none came. Changes
        wholly inside the ignored rectangle (a blinking cursor) do not count."""
        deadline = since + timeout

        def counted():
            return [arrival for arrival, *rect in shown.damage
                    if arrival >= since and not (ignored and inside(rect, ignored))]

        while True:
            seen = counted()
            settle_at = (seen[-1] if seen else since) + quiet
            if settle_at >= deadline or not self.pump(settle_at, lambda: counted() != seen):
                return seen[-1] if seen else None

    # --- input -------------------------------------------------------------

    def move_pointer(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, detail=0, root=self.root, x=x, y=y)
        self.display.flush()

    def button(self, press):
        """Presses or releases the first button; returns when it was sent."""
        xtest.fake_input(self.display, X.ButtonPress if press else X.ButtonRelease, 1)
        sent = time.perf_counter()
        self.display.flush()
        return sent

    def key(self, name, press):
        """Presses or releases the key of the keysym name; returns when it was sent."""
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.display, X.KeyPress if press else X.KeyRelease, code)
        sent = time.perf_counter()
        self.display.flush()
        return sent


def processed(sequence, serial):
    """Whether an event sent after the server handled request sequence
    comes after request serial (both counted modulo 2^16)."""
    return (sequence - serial) % 65536 < 32768


def inside(rect, outer):
    x, y, w, h = rect
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh
