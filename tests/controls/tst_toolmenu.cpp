// The menu of every tool on the toolbar's tool buttons, and the toolbar's
// state for the tools that have no button.

#include "toolbarfixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

namespace {

using Fixture = ToolbarFixture;

// Drives the toolbar's tool menu and tool buttons and checks that canvas, stored setting and
// checked button agree. Menu entries are looked up by the tool name in their data, so the lookup
// does not depend on the German labels; an unknown name gives nullptr. The tests choose a tool
// through the menu, a button or the actions' select_tool signal, then read the outcome from the
// canvas, the settings and the button group. A tool without a button must leave that group with
// nothing checked.
QAction *menu_entry(Toolbar &toolbar, const QString &tool)
{
    for (QAction *action : toolbar.tool_menu->actions()) {
        if (action->data().toString() == tool)
            return action;
    }
    return nullptr;
}

} // namespace

class TestToolMenu : public QObject
{
    Q_OBJECT

private slots:
    void lists_every_tool_with_its_keys();
    void right_click_on_a_tool_button_opens_it();
    void a_tool_without_a_button_checks_none_data();
    void a_tool_without_a_button_checks_none();
    void stored_tool_without_a_button_is_restored();
    void choosing_a_tool_ends_the_text_being_typed();
};

void TestToolMenu::lists_every_tool_with_its_keys()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    QStringList labels;
    for (QAction *action : toolbar.tool_menu->actions())
        labels << action->text();
    // The comparison covers the order as well as the texts, so moving a tool within the menu
    // changes this list too.
    QCOMPARE(labels, (QStringList{
                         "Freihand (Strg+Alt+F)",
                         "Rechteck (Strg+Alt+R)",
                         "Kreis (Strg+Alt+K)",
                         "Pfeil (Strg+Alt+P)",
                         "Laserpointer (Strg+Alt+L)",
                         "Textmarker (Strg+Alt+M)",
                         "Linie (Strg+Alt+G)",
                         "Text (Strg+Alt+A)",
                     }));
    toolbar.trigger_tool("line");
    // Emitted by hand in place of opening the menu, which is when its ticks have to be right. The
    // loop then demands a tick on "line" and none on the others.
    emit toolbar.tool_menu->aboutToShow();
    for (QAction *action : toolbar.tool_menu->actions())
        QCOMPARE(action->isChecked(), action->data().toString() == "line");
}

void TestToolMenu::right_click_on_a_tool_button_opens_it()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    f.overlay->show();
    QAbstractButton *button = f.tool_button("circle");
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            button->mapToGlobal(QPoint(5, 5)));
    // The event goes straight to the button, with the global position worked out from its local
    // one. The menu may appear a little later, hence the waiting check that follows.
    QCoreApplication::sendEvent(button, &click);
    QTRY_VERIFY(toolbar.tool_menu->isVisible());
    toolbar.tool_menu->close();
    QCOMPARE(f.canvas().current_tool, QString("rect")); // opening chooses nothing
}

void TestToolMenu::a_tool_without_a_button_checks_none_data()
{
    QTest::addColumn<bool>("from_menu");
    QTest::newRow("from the menu") << true;
    QTest::newRow("from a hotkey or D-Bus") << false;
}

void TestToolMenu::a_tool_without_a_button_checks_none()
{
    QFETCH(bool, from_menu);
    Fixture f;
    Toolbar &toolbar = f.start();
    // The tools follow one another without a restart, so the second and third also cover the
    // change from one tool without a button to another.
    for (const QString tool : {"highlighter", "line", "text"}) {
        if (from_menu)
            menu_entry(toolbar, tool)->trigger();
        else
            emit f.actions.select_tool(tool);
        QCOMPARE(f.canvas().current_tool, tool);
        QCOMPARE(f.stored("tool").toString(), tool);
        // Leaving the former button checked would show a tool that is no longer in use.
        QCOMPARE(toolbar.tool_group->checkedButton(), nullptr);
    }
    // A tool with a button checks it again, also from the menu.
    if (from_menu)
        menu_entry(toolbar, "arrow")->trigger();
    else
        emit f.actions.select_tool("arrow");
    QCOMPARE(toolbar.tool_group->checkedButton(), f.tool_button("arrow"));
    QCOMPARE(f.stored("tool").toString(), QString("arrow"));
}

void TestToolMenu::stored_tool_without_a_button_is_restored()
{
    Fixture f;
    // Has to be written before start(), which reads the stored tool.
    f.store("tool=text\n");
    Toolbar &toolbar = f.start();
    QCOMPARE(f.canvas().current_tool, QString("text"));
    QCOMPARE(toolbar.tool_group->checkedButton(), nullptr);
    // Starting with nothing checked must not keep the buttons from working: the first click checks
    // one again.
    QTest::mouseClick(f.tool_button("freehand"), Qt::LeftButton);
    QCOMPARE(toolbar.tool_group->checkedButton(), f.tool_button("freehand"));
}

void TestToolMenu::choosing_a_tool_ends_the_text_being_typed()
{
    Fixture f;
    f.store("tool=text\n");
    f.start();
    Canvas &canvas = f.canvas();
    // With the text tool, the press sets where the text begins and the keys then go to the canvas.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, {300, 300});
    QTest::keyClicks(&canvas, "Hallo");
    QVERIFY(canvas.typing());
    QTest::mouseClick(f.tool_button("rect"), Qt::LeftButton);
    QVERIFY(!canvas.typing());
    // The typed text is kept as exactly one shape; changing the tool neither drops it nor adds an
    // empty one.
    QCOMPARE(canvas.shapes.size(), 1);
    QCOMPARE(canvas.shapes.first().text, QString("Hallo"));
}

QTEST_MAIN(TestToolMenu)
#include "tst_toolmenu.moc"
