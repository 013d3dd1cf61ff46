// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// The first run in a fresh process, beside the repeated runs of the same
// benchmark: every measured run starts this program anew, which times one
// run on memory and caches that no earlier run has warmed, and prints it.
namespace ColdRuns {

std::string coldName(const std::string &benchmark);

// The process exit status when the arguments ask this process for its
// first run; empty when they do not.
std::optional<int> runIfAsked(int argc, char *argv[]);

void registerAll();

} // namespace ColdRuns
