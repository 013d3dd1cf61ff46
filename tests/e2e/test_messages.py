# SPDX-License-Identifier: GPL-3.0-or-later
"""The warnings Calcola gives, as a screen reader finds them."""

from harness import ProgramTest, main, wait_for

TITLE = "  Attenzione!!!"


class MessageTest(ProgramTest):
    def check_warning(self, typed, message):
        self.enter(typed)
        self.desktop.key("alt+c")
        wait_for("message box (title, texts, buttons)", self.program.alert, (TITLE, [message], ["OK"]))

        self.program.wait_active(TITLE)
        self.desktop.key("Return")
        wait_for("message box after Return", self.program.alert, None)
        wait_for("focus after the message box", self.program.focused, ("text", "Testo da permutare"))
        self.assertEqual(self.program.text(), "", "the text box is left empty")
        self.assertEqual(self.program.labels(), ("", ""), "a refused run shows no results")
        self.assertEqual(self.program.items(), (0, []))

    def test_empty_text(self):
        self.check_warning("", "Non hai inserito nessun carattere")

    def test_nine_characters(self):
        self.check_warning("ABCDEFGHI", "Puoi inserire fino a un massimo di otto caratteri!")


if __name__ == "__main__":
    main()
