#include "hotkeys/shortcuts.h"

#include <QtTest>

class TstShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void label_data();
    void label();
    void tool_lookup();
};

void TstShortcuts::label_data()
{
    QTest::addColumn<QString>("combination");
    QTest::addColumn<QString>("label");

    const char *tool_labels[] = {"Strg+Alt+F", "Strg+Alt+R", "Strg+Alt+K",
                                 "Strg+Alt+P", "Strg+Alt+L", "Strg+Alt+M",
                                 "Strg+Alt+G", "Strg+Alt+A", "Strg+Alt+N"};
    static_assert(std::size(tool_labels) == TOOL_SHORTCUTS.size(), "a label for each tool");
    for (size_t i = 0; i < TOOL_SHORTCUTS.size(); ++i)
        QTest::addRow("tool %s", TOOL_SHORTCUTS[i].tool)
            << TOOL_SHORTCUTS[i].combination << tool_labels[i];
    for (size_t i = 0; i < COLOR_SHORTCUT_COMBOS.size(); ++i)
        QTest::addRow("colour slot %zu keeps its digit", i)
            << COLOR_SHORTCUT_COMBOS[i] << QStringLiteral("Strg+Alt+%1").arg(i + 1);

    QTest::newRow("undo") << UNDO_SHORTCUT << "Strg+Alt+Z";
    QTest::newRow("redo") << REDO_SHORTCUT << "Strg+Alt+Y";
    QTest::newRow("clear") << CLEAR_SHORTCUT << "Strg+Alt+X";
    QTest::newRow("plus word becomes the sign") << WIDTH_INCREASE_SHORTCUT << "Strg+Alt++";
    QTest::newRow("minus sign unchanged") << WIDTH_DECREASE_SHORTCUT << "Strg+Alt+-";
    QTest::newRow("click-through") << TOGGLE_CLICK_THROUGH_SHORTCUT << "Strg+Alt+D";
    QTest::newRow("visibility") << TOGGLE_VISIBILITY_SHORTCUT << "Strg+Alt+O";
    QTest::newRow("fade") << TOGGLE_FADE_SHORTCUT << "Strg+Alt+V";
    QTest::newRow("quit") << QUIT_SHORTCUT << "Strg+Alt+Q";

    QTest::newRow("shift alone") << "shift"
                                 << "Umschalt";
    QTest::newRow("shift with a key") << "ctrl+shift+a"
                                      << "Strg+Umschalt+A";
    QTest::newRow("words match case-sensitively") << "Ctrl+ALT+Plus"
                                                  << "CTRL+ALT+PLUS";
    QTest::newRow("empty text") << ""
                                << "";
}

void TstShortcuts::label()
{
    QFETCH(QString, combination);
    QFETCH(QString, label);
    QCOMPARE(_shortcut_label(combination), label);
}

void TstShortcuts::tool_lookup()
{
    QStringList order;
    for (const ToolShortcut &entry : TOOL_SHORTCUTS)
        order << entry.tool;
    QCOMPARE(order, QStringList({"freehand", "rect", "circle", "arrow", "laser", "highlighter",
                                 "line", "text", "marker"}));
    QCOMPARE(tool_shortcut("text"), QStringLiteral("ctrl+alt+a"));
    QCOMPARE(tool_shortcut("circle"), QStringLiteral("ctrl+alt+k"));
    QCOMPARE(tool_shortcut("laser"), QStringLiteral("ctrl+alt+l"));
    QCOMPARE(tool_shortcut("marker"), QStringLiteral("ctrl+alt+n"));
    QCOMPARE(tool_shortcut("eraser"), QString());
}

// No application object is created, so tests added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TstShortcuts)
#include "tst_shortcuts.moc"
