// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Core program does to answer --version: what starting a
// QCoreApplication costs, beside `vorteno --version`.
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("Vorteno 1.00");
    return 0;
}
