#pragma once

// Building the application object on a platform that may not start.

#include <QApplication>
#include <QString>

#include <memory>

// The application object on the platform that the arguments, the
// environment or the choice of the platform name. Where the toolkit cannot
// start it (no X server or no such screen on the display named, no Wayland
// compositor, no such platform) and would abort, the program prints `notice`
// on standard output and ends with exit code 1 instead; the toolkit's own
// messages stay on standard error.
std::unique_ptr<QApplication> start_application(int &argc, char **argv, const QString &notice);
