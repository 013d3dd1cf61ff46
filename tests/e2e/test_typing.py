# SPDX-License-Identifier: GPL-3.0-or-later
"""Typing into the text box in either input mode, as a person at the keyboard."""

from harness import Atspi, ProgramTest, main, wait_for


class TypingTest(ProgramTest):
    def test_start_state(self):
        self.assertEqual(self.program.text(), "ROMA")
        self.assertEqual(self.program.focused(), ("text", "Testo da permutare"))
        self.assertEqual(self.program.labels(), ("", ""))
        self.assertEqual(self.program.items(), (0, []))

    def test_upper_case_mode_converts_what_is_typed(self):
        cases = [("roma", "ROMA"), ("Vorteno", "VORTENO"), ("a1 b2", "A1 B2")]
        for typed, shown in cases:
            with self.subTest(typed=typed):
                self.desktop.key("alt+a")
                wait_for("text after Azzera", self.program.text, "")
                self.desktop.type(typed)
                wait_for(f"text after typing {typed!r}", self.program.text, shown)

    def test_digit_mode_keeps_only_digits(self):
        numeri = self.program.control("radio button", "Numeri")
        maiuscole = self.program.control("radio button", "Maiuscole")

        self.desktop.key("alt+n")
        wait_for("Numeri checked after Alt+N", lambda: self.program.has_state(numeri, Atspi.StateType.CHECKED), True)
        wait_for("text after selecting Numeri", self.program.text, "")
        self.assertEqual(self.program.focused(), ("text", "Testo da permutare"))
        self.desktop.type("a1b2,c3 4")
        wait_for("text after typing letters and digits", self.program.text, "1234")
        self.desktop.key("BackSpace")
        wait_for("text after Backspace", self.program.text, "123")

        self.desktop.key("alt+m")
        wait_for("Maiuscole checked after Alt+M", lambda: self.program.has_state(maiuscole, Atspi.StateType.CHECKED),
                 True)
        wait_for("text after selecting Maiuscole", self.program.text, "")
        self.desktop.type("x9")
        wait_for("text in upper-case mode again", self.program.text, "X9")


if __name__ == "__main__":
    main()
