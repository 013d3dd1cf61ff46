// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Started with standard input, output or error closed, the program would
// hand those numbers to the first files it opens (Qt's eventfd among them)
// and write its words into them. Each closed one is taken here by a
// descriptor that fails every use the stream is for: writing to a closed
// stdout stays an error.
void reserveStandardDescriptors();
