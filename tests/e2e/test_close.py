# SPDX-License-Identifier: GPL-3.0-or-later
"""Closing the window ends the program with status 0, whenever it happens."""

from harness import UI_TIMEOUT, Atspi, ProgramTest, main, wait_for, wait_until


class CloseTest(ProgramTest):
    def assert_exits_cleanly(self):
        self.assertEqual(self.program.wait_exit(), 0, "exit status")

    def test_close_at_start(self):
        self.program.close()
        self.assert_exits_cleanly()

    def test_close_after_a_run(self):
        self.run_and_wait("Trovate : 24 / 24")
        self.program.close()
        self.assert_exits_cleanly()

    def test_esci(self):
        self.desktop.key("alt+e")
        self.assert_exits_cleanly()

    def catch_a_run(self, calcola, slow, attempts=15):
        """Clicks Calcola until the bus tells of the run going on."""
        enabled = lambda: self.program.has_state(calcola, Atspi.StateType.ENABLED)  # noqa: E731
        for _ in range(attempts):
            # Calcola is disabled only while a run goes on, and the program
            # tells the bus so itself, at the run's first yield: heard, not
            # asked, since on a busy machine a question and its answer may
            # come after a whole run.
            disabled = self.program.watch_state_changes(calcola, "enabled", False)
            # A run is over in a few of the slowdown's turns: the click waits
            # for the program, stopped.
            box = calcola.get_extents(Atspi.CoordType.SCREEN)
            slow.hold()
            self.desktop.tool("xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                              "click", "1")
            slow.resume()
            try:
                wait_until("Calcola disabled", disabled, timeout=3, interval=0.005)
                return
            except AssertionError:
                # A whole run slipped by unheard: let it end and start another.
                wait_for("Calcola enabled after a run", enabled, True, timeout=2 * UI_TIMEOUT)
        self.fail(f"no run heard of in {attempts} runs")

    def test_close_during_an_eight_character_run(self):
        calcola = self.program.control("push button", "Calcola")
        self.enter("ABCDEFGH")

        # A whole run takes a few tens of milliseconds here: slowed down, it
        # lasts long enough to be caught in the middle.
        with self.program.slowed_down() as slow:
            self.catch_a_run(calcola, slow)
            slow.hold()
            self.program.close()
            # Stopped in the middle of the run until the request is on its
            # way to it.
            self.program.wait_for_window_manager()
        # Running freely again (a share of a slice, on a busy machine, may be
        # no time at all), it reads the request at the next of the run's
        # time slices, long before the run would end.
        wait_for("window shown after the close request", self.program.window_shown, False, timeout=2 * UI_TIMEOUT)
        self.assert_exits_cleanly()


if __name__ == "__main__":
    main()
