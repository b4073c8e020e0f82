#pragma once

// The notice about global combinations that do not work, whoever grabs them:
// the program's own hotkey facility or the desktop's shell.

#include <QString>

#include <vector>

// A combination that is not grabbed, and why (the text may be empty).
struct HotkeyFailure
{
    QString combination;
    QString error;
};

// Prints the refused combinations on standard output; nothing when none was.
// Also serves for combinations lost while the program runs.
void print_failure_notice(const std::vector<HotkeyFailure> &failures);
