// The tray icon's menu: one table of entries after the tools.
#include "controls/traymenu.h"

#include "actions/actions.h"
#include "common/tools.h"
#include "controls/toolbar.h"

#include <QActionGroup>

namespace {

enum class Tick
{
    None,
    ClickThrough,
    Fading
};

struct TrayEntry
{
    const char *label; // none for a separator
    void (*trigger)(Actions &);
    Tick tick;
};

// After the tools, in the menu's order.
const TrayEntry TRAY_ENTRIES[] = {
    {nullptr, nullptr, Tick::None},
    {"Rückgängig", [](Actions &a) { emit a.undo(); }, Tick::None},
    {"Wiederherstellen", [](Actions &a) { emit a.redo(); }, Tick::None},
    {nullptr, nullptr, Tick::None},
    {"Ein-/Ausblenden", [](Actions &a) { emit a.toggle_visibility(); }, Tick::None},
    {"Klick-durch-Modus", [](Actions &a) { emit a.toggle_click_through(); }, Tick::ClickThrough},
    {"Automatisch ausblenden", [](Actions &a) { emit a.toggle_fade(); }, Tick::Fading},
    {"Whiteboard", [](Actions &a) { emit a.toggle_whiteboard(); }, Tick::None},
    {"Tafel", [](Actions &a) { emit a.toggle_blackboard(); }, Tick::None},
    {nullptr, nullptr, Tick::None},
    {"Bild speichern", [](Actions &a) { emit a.save_picture(0); }, Tick::None},
    {"Bild kopieren", [](Actions &a) { emit a.copy_picture(); }, Tick::None},
    {nullptr, nullptr, Tick::None},
    {"Setup: Größe und Darstellung", [](Actions &a) { emit a.show_setup(); }, Tick::None},
    {"Beenden", [](Actions &a) { emit a.quit_app(); }, Tick::None},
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
        if (entry.tick == Tick::None)
            continue;
        action->setCheckable(true);
        (entry.tick == Tick::ClickThrough ? _click_through : _fading) = action;
    }
}

void TrayMenu::_show_state()
{
    const ProgramState::Values &now = _actions.state.now();
    for (QAction *tool : _tools->actions())
        tool->setChecked(tool->data().toString() == now.tool);
    _click_through->setChecked(now.click_through);
    _fading->setChecked(now.fade);
}
