"""What a screen reader finds in the window: every control with a name it can
speak, and the texts it shows."""

from harness import Atspi, ProgramTest, main, wait_for

# In the window's own order; the two result labels are empty at start.
CONTROLS = [
    ("text", "Testo da permutare"),
    ("push button", "Azzera"),
    ("list", "Permutazioni"),
    ("label", ""),
    ("check box", "Esclusione dei doppioni"),
    ("label", ""),
    ("label", "Quendral"),
    ("radio button", "Maiuscole"),
    ("radio button", "Numeri"),
    ("push button", "Calcola"),
    ("push button", "Esci"),
    ("image", "Simbolo di permutazione"),
]


class AccessibilityTest(ProgramTest):
    def test_window(self):
        self.assertEqual(self.program.app.get_name(), "Vorteno")
        self.assertEqual(self.program.window.get_name(), "Vorteno")

    def test_every_control_has_a_name(self):
        self.assertEqual(self.program.describe(), CONTROLS)
        description = Atspi.Accessible.get_description(self.program.text_box)
        self.assertEqual(description, "Fino a otto caratteri")

    def test_labels_are_named_by_their_text(self):
        self.run_and_wait("Trovate : 24 / 24")
        self.assertEqual(self.program.labels(), ("Trovate : 24 / 24", "Numero di Vorteno = 24"))
        roles = {self.program.list.get_child_at_index(i).get_role_name() for i in range(24)}
        self.assertEqual(roles, {"list item"})
        # The names follow the texts: a name set once would stay behind.
        self.desktop.key("alt+a")
        wait_for("labels after Azzera", self.program.labels, ("", ""))


if __name__ == "__main__":
    main()
