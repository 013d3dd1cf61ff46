# SPDX-License-Identifier: GPL-3.0-or-later
"""Computing the permutations with Alt+C and reading the results as shown."""

from harness import Atspi, ProgramTest, main, wait_for

ROMA_WORDS = ["ROMA", "ROAM", "RMOA", "RMAO", "RAOM", "RAMO", "ORMA", "ORAM", "OMRA", "OMAR", "OARM", "OAMR",
              "MROA", "MRAO", "MORA", "MOAR", "MARO", "MAOR", "AROM", "ARMO", "AORM", "AOMR", "AMRO", "AMOR"]


class ComputeTest(ProgramTest):
    def test_start_text(self):
        self.run_and_wait("Trovate : 24 / 24")
        self.assertEqual(self.program.count_label(), "Numero di Vorteno = 24")
        self.assertEqual(self.program.items(), (24, ROMA_WORDS))

    def test_duplicates_kept_or_excluded(self):
        check_box = self.program.control("check box", "Esclusione dei doppioni")
        self.enter("AAB")
        self.run_and_wait("Trovate : 3 / 6")
        self.assertEqual(self.program.count_label(), "Numero di Vorteno = 6")
        self.assertEqual(self.program.items(), (3, ["AAB", "ABA", "BAA"]))

        # Tab to the check box and clear it; that also empties the results.
        self.desktop.key("Tab", "Tab", "Tab")
        wait_for("focus after three Tabs", self.program.focused, ("check box", "Esclusione dei doppioni"))
        self.desktop.key("space")
        wait_for("check box cleared", lambda: self.program.has_state(check_box, Atspi.StateType.CHECKED), False)
        wait_for("results after toggling the check box", self.program.labels, ("", ""))
        self.assertEqual(self.program.items(), (0, []))

        self.run_and_wait("Trovate : 6")
        self.assertEqual(self.program.count_label(), "Numero di Vorteno = 6")
        self.assertEqual(self.program.items(), (6, ["AAB", "ABA", "AAB", "ABA", "BAA", "BAA"]))

    def test_eight_characters(self):
        self.enter("ABCDEFGH")
        self.run_and_wait("Trovate : 40320 / 40320")
        self.assertEqual(self.program.count_label(), "Numero di Vorteno = 40320")
        # Reading every item takes far too long over the bus: count and sample.
        self.assertEqual(self.program.items([0, 1, 2, 5039, 5040, 40318, 40319]),
                         (40320, ["ABCDEFGH", "ABCDEFHG", "ABCDEGFH", "AHGFEDCB", "BACDEFGH", "HGFEDCAB",
                                  "HGFEDCBA"]))
        calcola = self.program.control("push button", "Calcola")
        wait_for("Calcola enabled again", lambda: self.program.has_state(calcola, Atspi.StateType.ENABLED), True)

    def test_azzera_empties_the_window(self):
        self.run_and_wait("Trovate : 24 / 24")
        self.desktop.key("alt+a")
        wait_for("results after Azzera", self.program.labels, ("", ""))
        self.assertEqual(self.program.text(), "")
        self.assertEqual(self.program.items(), (0, []))
        self.assertEqual(self.program.focused(), ("text", "Testo da permutare"))


if __name__ == "__main__":
    main()
