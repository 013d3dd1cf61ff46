# SPDX-License-Identifier: GPL-3.0-or-later
"""The dictionary's words of the list, opened from the list's menu with the
keys alone and read through the accessibility bus as a screen reader does."""

import os

from harness import Atspi, ProgramTest, main, wait_for, wait_until

TITLE = "Parole del dizionario"
ITALIAN_LIST = "/usr/share/dict/italian"
ROMA_ROWS = ["ROMA → Roma (nome proprio)", "RAMO → ramo", "ORMA → orma", "MORA → mora", "ARMO → armo, armò"]


class DictionaryTest(ProgramTest):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(ITALIAN_LIST):
            raise AssertionError(f"no {ITALIAN_LIST}: install the Debian package witalian")
        super().setUpClass()

    def dialog(self):
        """The program's dialog of that title, while it is shown."""
        self.program.app.clear_cache()
        for index in range(self.program.app.get_child_count()):
            child = self.program.app.get_child_at_index(index)
            if (child is not None and child.get_role_name() == "dialog" and child.get_name() == TITLE
                    and child.get_state_set().contains(Atspi.StateType.SHOWING)):
                return child
        return None

    @staticmethod
    def descendants(parent, role):
        found = []
        for child in (parent.get_child_at_index(i) for i in range(parent.get_child_count())):
            if child is None or not child.get_state_set().contains(Atspi.StateType.SHOWING):
                continue
            if child.get_role_name() == role:
                found.append(child)
            found.extend(DictionaryTest.descendants(child, role))
        return found

    def open_from_the_menu(self):
        self.enter("ROMA")
        self.run_and_wait("Trovate : 24 / 24")
        self.desktop.key("Tab", "Tab", "Down")
        wait_for("focus on the list", self.program.focused, ("list", "Permutazioni"))
        # Popup menus are not on the bus: the dialog that appears tells the
        # entry was chosen, by its access key.
        self.desktop.key("Menu", "p")
        return wait_until("the dialog on the accessibility bus", self.dialog)

    def test_reads_the_words_and_closes_with_escape(self):
        dialog = self.open_from_the_menu()
        labels = [label.get_name() for label in self.descendants(dialog, "label")]
        self.assertEqual(labels, ["Dizionario:", "5 parole su 24 (dizionario italiano, 116.758 voci)", "Schema:"])
        # The selector is heard by the list it shows, after its label.
        self.assertEqual([box.get_name() for box in self.descendants(dialog, "combo box")], ["italiano (Italian)"])
        self.assertEqual([text.get_name() for text in self.descendants(dialog, "text")], ["Schema"])
        lists = self.descendants(dialog, "list")
        self.assertEqual([words.get_name() for words in lists], [TITLE])
        rows = [lists[0].get_child_at_index(i).get_name() for i in range(lists[0].get_child_count())]
        self.assertEqual(rows, ROMA_ROWS)
        buttons = [button.get_name() for button in self.descendants(dialog, "push button")]
        self.assertEqual(buttons, ["Copia", "Salva…", "Chiudi"])
        # A screen reader starts on the first row.
        self.assertTrue(lists[0].get_child_at_index(0).get_state_set().contains(Atspi.StateType.FOCUSED))

        self.program.wait_active(TITLE)
        self.desktop.key("Escape")
        wait_until("the dialog closed", lambda: self.dialog() is None)
        wait_for("focus back on the list", self.program.focused, ("list", "Permutazioni"))
        self.assertEqual(self.program.items([0])[0], 24)

    def test_narrows_the_rows_by_a_schema(self):
        dialog = self.open_from_the_menu()
        self.program.wait_active(TITLE)
        self.desktop.key("alt+e")
        self.desktop.type("?A??")

        def rows():
            lists = [found for found in self.descendants(dialog, "list") if found.get_name() == TITLE]
            found = lists[0] if lists else None
            return [found.get_child_at_index(i).get_name() for i in range(found.get_child_count())] if found else None

        wait_for("the rows that fit ?A??", rows, ["RAMO → ramo"])
        labels = [label.get_name() for label in self.descendants(dialog, "label")]
        self.assertIn("1 parola su 24 con lo schema ?A?? (dizionario italiano, 116.758 voci)", labels)

        self.desktop.key("Escape")
        wait_until("the dialog closed", lambda: self.dialog() is None)

    def test_reads_the_phrases_row_by_row(self):
        dialog = self.open_from_the_menu()
        self.program.wait_active(TITLE)
        self.desktop.key("alt+f")

        def phrases():
            lists = [found for found in self.descendants(dialog, "list") if found.get_name() == "Frasi del dizionario"]
            labels = [label.get_name() for label in self.descendants(dialog, "label")]
            if not lists or "6 frasi, dizionario italiano, 116.758 voci" not in labels:
                return None
            return lists[0]

        found = wait_until("the phrases and their count", phrases)
        rows = [found.get_child_at_index(i).get_name() for i in range(found.get_child_count())]
        self.assertEqual(rows, ["armo", "armò", "mora", "orma", "ramo", "Roma"])
        spins = [spin.get_name() for spin in self.descendants(dialog, "spin button")]
        self.assertEqual(spins, ["Parole per frase, al massimo", "Lettere per parola, al minimo"])
        buttons = [button.get_name() for button in self.descendants(dialog, "push button")]
        self.assertEqual(buttons, ["Copia", "Salva…", "Ferma", "Chiudi"])

        self.desktop.key("Escape")
        wait_until("the dialog closed", lambda: self.dialog() is None)


if __name__ == "__main__":
    main()
