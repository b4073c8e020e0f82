#pragma once

#include <QString>

// The folder that saved pictures go to: "Vellimark" in the user's pictures
// folder, the XDG_PICTURES_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config/user-dirs.dirs), else the variable XDG_PICTURES_DIR of the
// environment, else ~/Pictures. An entry counts only as "$HOME/…" or an
// absolute path in double quotes, and the variable only as an absolute path.
QString picture_folder();
