// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// A seeded suite's seed: VORTENO_TEST_SEED where it is set (scripts/stress.sh
// gives each round one of its own), the suite's usual one otherwise. Printed,
// so that a failure can be run again on the same seed.
inline quint32 testSeed(quint32 usual)
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("VORTENO_TEST_SEED").toUInt(&ok);
    const quint32 seed = ok ? given : usual;
    qInfo("seed %u (VORTENO_TEST_SEED=%u runs this again)", seed, seed);
    return seed;
}
