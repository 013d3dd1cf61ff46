# SPDX-License-Identifier: GPL-3.0-or-later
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
        self.assertEqual(self.program.window.get_role_name(), "frame")

    def test_window_opens_centred_at_its_size(self):
        info = self.desktop.tool("xwininfo", "-id", self.program.window_id).stdout
        field = dict(line.strip().split(": ", 1) for line in info.splitlines() if ": " in line)
        x, y = int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"])
        width, height = int(field["Width"]), int(field["Height"])
        self.assertEqual((width, height), (301, 417), "client area")
        # The 1024 x 768 screen's centre, within the height of the title bar
        # that the window manager adds above the client area.
        self.assertLessEqual(abs(x + width / 2 - 512), 4, f"window at x={x} y={y}")
        self.assertLessEqual(abs(y + height / 2 - 384), 24, f"window at x={x} y={y}")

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
