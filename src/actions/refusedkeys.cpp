/*
 * Prints a heading, then one indented line per failed combination.
 */
#include "actions/refusedkeys.h"

#include "common/noticewriter.h"

void print_failure_notice(const std::vector<HotkeyFailure> &failures)
{
    if (failures.empty())
        return;
    NoticeWriter &out = NoticeWriter::standard_output();
    out.print(QStringLiteral("Hinweis: Folgende Hotkeys konnten nicht registriert werden "
                             "(ggf. als Administrator starten):"));
    // The two-argument arg replaces both markers in one pass, so a %2 inside the combination stays
    // literal.
    for (const HotkeyFailure &failure : failures)
        out.print(QStringLiteral("  %1: %2").arg(failure.combination, failure.error));
}
