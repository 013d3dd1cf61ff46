// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Why the window cannot open here, known before Qt would abort trying (no
// display and no other platform asked for), or an empty string.
QString missingScreen(int argc, char *argv[]);

// While one exists, a fatal message from Qt (a window platform that does
// not load) ends the program with a sentence and status 1, not an abort.
class FatalStartAsFailure
{
public:
    FatalStartAsFailure();
    ~FatalStartAsFailure();
    FatalStartAsFailure(const FatalStartAsFailure &) = delete;
    FatalStartAsFailure &operator=(const FatalStartAsFailure &) = delete;
};
