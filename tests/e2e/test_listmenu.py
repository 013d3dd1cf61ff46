# SPDX-License-Identifier: GPL-3.0-or-later
"""The list's menu opened with the keys a user has, on a real X server:
"Salva elenco…" saves the list through the save dialog."""

import itertools
import os
import tempfile

from harness import ProgramTest, main, wait_for, wait_until

ROMA = "".join("".join(word) + "\n" for word in itertools.permutations("ROMA"))


class ListMenuTest(ProgramTest):
    def save_through_menu(self, menu_key):
        self.run_and_wait("Trovate : 24 / 24")
        self.desktop.key("Tab", "Tab", "Down")
        wait_for("focus on the list", self.program.focused, ("list", "Permutazioni"))
        # "&Salva elenco…": its access key chooses it.
        self.desktop.key(menu_key, "s")
        wait_until("save dialog", lambda: self.desktop.tool(
            "xdotool", "search", "--onlyvisible", "--name", "^Salva elenco$", check=False).stdout.strip())
        self.program.wait_active("Salva elenco")
        folder = tempfile.TemporaryDirectory(prefix="vorteno-e2e-save-")
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, "elenco.txt")
        # The file name field has the focus, holding the suggested name.
        self.desktop.key("ctrl+a")
        self.desktop.type(path)
        self.desktop.key("Return")

        def saved():
            with open(path, encoding="utf-8") as file:
                return file.read()
        wait_for("the saved file", saved, ROMA)

    def test_menu_key(self):
        self.save_through_menu("Menu")

    def test_shift_f10(self):
        self.save_through_menu("shift+F10")


if __name__ == "__main__":
    main()
