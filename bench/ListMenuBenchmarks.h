// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The list's menu on an eight-character run's 40,320 words: "Copia tutto"
// to the clipboard, and "Salva elenco…" to a file.
namespace ListMenuBenchmarks {

void registerAll();

} // namespace ListMenuBenchmarks
