#pragma once

#include <optional>
#include <utility>

// The version of the sway the program runs on, as its IPC socket (SWAYSOCK)
// tells it: major and minor; nothing where no sway answers within a moment.
std::optional<std::pair<int, int>> running_sway_version();
