# SPDX-License-Identifier: GPL-3.0-or-later
"""Moving around the window with Tab and the access keys alone."""

import contextlib

from harness import Atspi, ProgramTest, main, wait_for

TEXT_BOX = ("text", "Testo da permutare")


def tab_order(option):
    return [TEXT_BOX, ("push button", "Azzera"), ("list", "Permutazioni"), ("check box", "Esclusione dei doppioni"),
            ("radio button", option), ("push button", "Calcola"), ("push button", "Esci")]


class KeyboardTest(ProgramTest):
    def walk(self, key, order):
        """Presses key once for every stop and returns where the focus went."""
        seen = [self.program.focused()]
        for step in range(1, len(order) + 1):
            self.desktop.key(key)
            with contextlib.suppress(AssertionError):
                wait_for("focus", self.program.focused, order[step % len(order)])
            seen.append(self.program.focused())
        return seen

    def test_tab_order(self):
        for option, select in (("Maiuscole", None), ("Numeri", "alt+n"), ("Maiuscole", "alt+m")):
            with self.subTest(option=option):
                if select:
                    self.desktop.key(select)
                    wait_for(f"{option} checked", lambda: self.program.has_state(
                        self.program.control("radio button", option), Atspi.StateType.CHECKED), True)
                    wait_for("focus after selecting an option", self.program.focused, TEXT_BOX)
                order = tab_order(option)
                self.assertEqual(self.walk("Tab", order), order + order[:1], "Tab")
                backwards = order[:1] + order[:0:-1]
                self.assertEqual(self.walk("shift+Tab", backwards), backwards + backwards[:1], "Shift+Tab")

    def focus(self, tabs, expected):
        self.desktop.key(*tabs)
        wait_for(f"focus after {' '.join(tabs)}", self.program.focused, expected)

    def test_access_keys_away_from_the_text_box(self):
        numeri = self.program.control("radio button", "Numeri")

        self.focus(["Tab", "Tab"], ("list", "Permutazioni"))
        self.run_and_wait("Trovate : 24 / 24")

        self.desktop.key("alt+n")
        wait_for("Numeri checked after Alt+N", lambda: self.program.has_state(numeri, Atspi.StateType.CHECKED), True)
        wait_for("focus after Alt+N", self.program.focused, TEXT_BOX)
        self.assertEqual(self.program.text(), "")

        self.focus(["shift+Tab"], ("push button", "Esci"))
        self.desktop.key("alt+m")
        wait_for("Numeri checked after Alt+M", lambda: self.program.has_state(numeri, Atspi.StateType.CHECKED),
                 False)
        wait_for("focus after Alt+M", self.program.focused, TEXT_BOX)

        self.desktop.type("roma")
        wait_for("text typed", self.program.text, "ROMA")
        self.focus(["Tab", "Tab", "Tab"], ("check box", "Esclusione dei doppioni"))
        self.desktop.key("alt+a")
        wait_for("text after Alt+A", self.program.text, "")
        wait_for("focus after Alt+A", self.program.focused, TEXT_BOX)

        self.focus(["Tab", "Tab"], ("list", "Permutazioni"))
        self.desktop.key("alt+e")
        self.assertEqual(self.program.wait_exit(), 0, "exit status after Alt+E")

if __name__ == "__main__":
    main()
