// Tests of the tray menu: each entry emits its action and no other, the
// ticks show the state when the menu opens, and wired to an overlay it shows
// the overlay's state and opens the setup dialog.

#include "controls/traymenu.h"

#include "modaldialog.h"
#include "shell/actionwiring.h"
#include "toolbarfixture.h"

#include <QSignalSpy>

#include <map>

namespace {

// Triggers the tray menu's entries and records what the Actions object emits, then feeds state the
// other way and reads the ticks. ActionSpies listens to all signals declared in Actions, so an
// entry that emits a second signal fails as surely as one that emits the wrong one. The ticks are
// brought up to date only on aboutToShow, so a test calls open() between a change of state and
// reading them. The last test replaces the hand-made state with that of a real overlay.
QAction *entry(const QMenu &menu, const QString &label)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == label)
            return action;
    }
    return nullptr;
}

// A spy on every signal of the actions, by signature.
struct ActionSpies
{
    // Held by pointer because a QSignalSpy is a QObject and can be neither copied nor moved.
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;

    explicit ActionSpies(Actions &actions)
    {
        const QMetaObject &meta = Actions::staticMetaObject;
        // Starting at methodOffset() skips the methods inherited from QObject, such as its
        // destroyed signal. A signal added to Actions is picked up without a change here.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            if (method.methodType() == QMetaMethod::Signal)
                spies[method.methodSignature()] = std::make_unique<QSignalSpy>(&actions, method);
        }
    }

    // The signatures of the signals emitted, with their arguments.
    QStringList emitted() const
    {
        // The list is sorted by signature, as the map is, and not by the time of emission.
        QStringList all;
        for (const auto &[signature, spy] : spies) {
            for (const QList<QVariant> &arguments : *spy) {
                QStringList texts;
                for (const QVariant &argument : arguments)
                    texts << argument.toString();
                // The space is there even without arguments: undo gives "undo() ", a chosen
                // rectangle "select_tool(QString) rect".
                all << QString::fromLatin1(signature) + QLatin1Char(' ') + texts.join(',');
            }
        }
        return all;
    }
};

// What the menu hears as it opens.
void open(QMenu &menu)
{
    // Nothing appears on the screen; only the signal is sent.
    emit menu.aboutToShow();
}

} // namespace

class TestTrayMenu : public QObject
{
    Q_OBJECT

private slots:
    void entries_emit_their_action_data();
    void entries_emit_their_action();
    void ticks_show_the_state_when_opened();
    void wired_to_an_overlay();
};

void TestTrayMenu::entries_emit_their_action_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("emitted");
    // Every row of the tool table, under the name of its toolbar button.
    for (const ToolEntry &tool : TOOLS) {
        // Label and expected name both come from the program's own tables, so these rows follow a
        // change there. The literal rows after the loop pin two of the German names.
        const QString label = tool_label(tool.tool);
        QTest::newRow(qPrintable(label))
            << label << QStringLiteral("select_tool(QString) ") + QLatin1String(tool.name);
    }
    QTest::newRow("German tool names") << "Rechteck"
                                       << "select_tool(QString) rect";
    QTest::newRow("German names of the tools without a button")
        << "Textmarker"
        << "select_tool(QString) highlighter";
    QTest::newRow("undo") << "Rückgängig"
                          << "undo() ";
    QTest::newRow("redo") << "Wiederherstellen"
                          << "redo() ";
    QTest::newRow("whiteboard") << "Whiteboard"
                                << "toggle_whiteboard() ";
    QTest::newRow("blackboard") << "Tafel"
                                << "toggle_blackboard() ";
    // The entry passes 0 as the request number, and the spy writes it after the signature.
    QTest::newRow("save picture") << "Bild speichern"
                                  << "save_picture(qulonglong) 0";
    QTest::newRow("copy picture") << "Bild kopieren"
                                  << "copy_picture() ";
    QTest::newRow("show and hide") << "Ein-/Ausblenden"
                                   << "toggle_visibility() ";
    QTest::newRow("click-through") << "Klick-durch-Modus"
                                   << "toggle_click_through() ";
    QTest::newRow("fading") << "Automatisch ausblenden"
                            << "toggle_fade() ";
    QTest::newRow("setup dialog") << "Setup: Größe und Darstellung"
                                  << "show_setup() ";
    QTest::newRow("quit") << "Beenden"
                          << "quit_app() ";
}

void TestTrayMenu::entries_emit_their_action()
{
    QFETCH(QString, label);
    QFETCH(QString, emitted);
    Actions actions;
    TrayMenu menu(actions);
    QAction *action = entry(menu, label);
    QVERIFY2(action, qPrintable(label));
    // Made after the menu and just before the trigger, so that only what the trigger emits is
    // recorded.
    const ActionSpies spies(actions);
    action->trigger();
    // A list of one entry also rules out the same signal being emitted twice.
    QCOMPARE(spies.emitted(), QStringList{emitted});
}

void TestTrayMenu::ticks_show_the_state_when_opened()
{
    Actions actions;
    TrayMenu menu(actions);
    ProgramState::Values state;
    state.tool = QStringLiteral("circle");
    state.click_through = true;
    state.visible = true;
    state.board = Board::White;
    actions.state.update(state);
    const auto ticked = [&menu] {
        QStringList labels;
        for (QAction *action : menu.actions()) {
            if (action->isChecked())
                labels << action->text();
        }
        return labels;
    };
    open(menu);
    // In the order of the menu, since ticked() walks its actions from top to bottom.
    const QStringList first{"Kreis", "Ein-/Ausblenden", "Klick-durch-Modus", "Whiteboard"};
    QCOMPARE(ticked(), first);

    state.tool = QStringLiteral("freehand");
    state.click_through = false;
    state.fade = true;
    state.visible = false;
    state.board = Board::Black;
    actions.state.update(state);
    QCOMPARE(ticked(), first); // until it opens again
    open(menu);
    // The tool and board ticks move instead of adding up: "Kreis" and "Whiteboard" are gone.
    QCOMPARE(ticked(), (QStringList{"Freihand", "Automatisch ausblenden", "Tafel"}));
}

void TestTrayMenu::wired_to_an_overlay()
{
    ToolbarFixture f;
    // Written before start(), so that the overlay begins with the arrow and with fading on.
    f.store("tool=arrow\nfade_enabled=true\n");
    f.start();
    TrayMenu menu(f.actions);
    emit f.actions.toggle_click_through(); // as a hotkey would
    open(menu);
    QVERIFY(entry(menu, "Pfeil")->isChecked());
    QVERIFY(entry(menu, "Klick-durch-Modus")->isChecked());
    QVERIFY(entry(menu, "Automatisch ausblenden")->isChecked());
    // start() does not show the overlay, so this tick is still missing.
    QVERIFY(!entry(menu, "Ein-/Ausblenden")->isChecked());
    emit f.actions.toggle_blackboard(); // also shows the hidden overlay
    open(menu);
    QVERIFY(entry(menu, "Ein-/Ausblenden")->isChecked());
    QVERIFY(entry(menu, "Tafel")->isChecked());
    QVERIFY(!entry(menu, "Whiteboard")->isChecked());
    // The second toggle takes the board away again.
    emit f.actions.toggle_blackboard();
    open(menu);
    QVERIFY(!entry(menu, "Tafel")->isChecked());

    entry(menu, "Kreis")->trigger();
    QTRY_COMPARE(f.stored("tool").toString(), QStringLiteral("circle"));

    bool opened = false;
    // Set up before the trigger, because the dialog has to be answered while it is open. The check
    // of "opened" follows the trigger without waiting, so all this must happen inside trigger().
    when_open([&opened](QDialog *dialog) {
        opened = true;
        click(dialog, "Abbrechen");
    });
    entry(menu, "Setup: Größe und Darstellung")->trigger();
    QVERIFY(opened);
}

QTEST_MAIN(TestTrayMenu)
#include "tst_traymenu.moc"
