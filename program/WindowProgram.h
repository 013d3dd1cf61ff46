// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hands a start that is not the command line's to the window's program,
// installed with this one, with the same arguments. On Unix the process
// becomes that program, and this returns only on a failure (status 1, said
// why); on Windows it waits for it, as cmd expects of a console program,
// and returns its status.
int startWindowProgram(int argc, char *argv[]);
