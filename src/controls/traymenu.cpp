// The tray icon's menu: one table of entries after the tools.
#include "controls/traymenu.h"

#include "actions/actions.h"
#include "common/tools.h"
#include "controls/toolbar.h"

#include <QActionGroup>

namespace {

using Values = ProgramState::Values;

struct TrayEntry
{
    const char *label; // none for a separator
    void (*trigger)(Actions &);
    // Whether the entry shows a tick now; none for an entry without one.
    bool (*ticked)(const Values &);
};

// After the tools, in the menu's order.
const TrayEntry TRAY_ENTRIES[] = {
    {nullptr, nullptr, nullptr},
    {"Rückgängig", [](Actions &a) { emit a.undo(); }, nullptr},
    {"Wiederherstellen", [](Actions &a) { emit a.redo(); }, nullptr},
    {nullptr, nullptr, nullptr},
    {"Ein-/Ausblenden", [](Actions &a) { emit a.toggle_visibility(); },
     [](const Values &now) { return now.visible; }},
    {"Klick-durch-Modus", [](Actions &a) { emit a.toggle_click_through(); },
     [](const Values &now) { return now.click_through; }},
    {"Automatisch ausblenden", [](Actions &a) { emit a.toggle_fade(); },
     [](const Values &now) { return now.fade; }},
    {"Whiteboard", [](Actions &a) { emit a.toggle_whiteboard(); },
     [](const Values &now) { return now.board == Board::White; }},
    {"Tafel", [](Actions &a) { emit a.toggle_blackboard(); },
     [](const Values &now) { return now.board == Board::Black; }},
    {nullptr, nullptr, nullptr},
    {"Bild speichern", [](Actions &a) { emit a.save_picture(0); }, nullptr},
    {"Bild kopieren", [](Actions &a) { emit a.copy_picture(); }, nullptr},
    {nullptr, nullptr, nullptr},
    {"Setup: Größe und Darstellung", [](Actions &a) { emit a.show_setup(); }, nullptr},
    {"Beenden", [](Actions &a) { emit a.quit_app(); }, nullptr},
};

} // namespace

TrayMenu::TrayMenu(Actions &actions, QWidget *parent)
    : QMenu(parent)
    , _actions(actions)
{
    setObjectName(QStringLiteral("traymenu"));
    _add_tools();
    _add_entries();
    connect(this, &QMenu::aboutToShow, this, &TrayMenu::_show_state);
}

// The entries go while the menu is whole: then it also frees what it made
// for each of them in a menu exported to the panel over D-Bus, which the
// entries' own end, as children of a menu half gone, would leave behind.
TrayMenu::~TrayMenu()
{
    clear();
}

void TrayMenu::_add_tools()
{
    _tools = new QActionGroup(this);
    _tools->setExclusive(true);
    for (const ToolEntry &entry : TOOLS) {
        const QString name = QString::fromLatin1(entry.name);
        QAction *action = addAction(tool_label(entry.tool));
        action->setCheckable(true);
        action->setData(name);
        _tools->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, name] { emit _actions.select_tool(name); });
    }
}

void TrayMenu::_add_entries()
{
    for (const TrayEntry &entry : TRAY_ENTRIES) {
        if (!entry.label) {
            addSeparator();
            continue;
        }
        QAction *action = addAction(QString::fromUtf8(entry.label));
        const auto trigger = entry.trigger;
        connect(action, &QAction::triggered, &_actions, [this, trigger] { trigger(_actions); });
        if (!entry.ticked)
            continue;
        action->setCheckable(true);
        _ticks.append({action, entry.ticked});
    }
}

void TrayMenu::_show_state()
{
    const ProgramState::Values &now = _actions.state.now();
    for (QAction *tool : _tools->actions())
        tool->setChecked(tool->data().toString() == now.tool);
    for (const auto &[action, ticked] : _ticks)
        action->setChecked(ticked(now));
}
