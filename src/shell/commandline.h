#pragma once

// The program's own two options, answered before any display is needed:
// `--version` and `--help` (also `-h`). Every other argument is the
// toolkit's.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// The exit code when one of the two options is among the arguments (the
// program's name first), after printing the answer on `out`; nothing when
// neither is there.
std::optional<int> answer_own_options(const std::vector<std::string> &arguments, std::ostream &out);
