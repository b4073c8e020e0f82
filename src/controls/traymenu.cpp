// The tray icon's menu: the tools, then the entries of the action table in the menu's order.
#include "controls/traymenu.h"

#include "actions/actions.h"
#include "actions/actiontable.h"
#include "common/tools.h"
#include "controls/toolbar.h"

#include <QActionGroup>

#include <optional>

namespace {

using Values = ProgramState::Values;

// An entry of the menu: an action of the action table with its label there,
// or a separator.
struct TrayEntry
{
    std::optional<ActionId> action; // none for a separator
    // Whether the entry shows a tick now; none for an entry without one.
    bool (*ticked)(const Values &);
};

// After the tools, in the menu's order.
constexpr TrayEntry TRAY_ENTRIES[] = {
    {std::nullopt, nullptr},
    {ActionId::Undo, nullptr},
    {ActionId::Redo, nullptr},
    {std::nullopt, nullptr},
    {ActionId::ToggleVisibility, [](const Values &now) { return now.visible; }},
    {ActionId::ToggleClickThrough, [](const Values &now) { return now.click_through; }},
    {ActionId::ToggleFade, [](const Values &now) { return now.fade; }},
    {ActionId::ToggleWhiteboard, [](const Values &now) { return now.board == Board::White; }},
    {ActionId::ToggleBlackboard, [](const Values &now) { return now.board == Board::Black; }},
    {std::nullopt, nullptr},
    {ActionId::SavePicture, nullptr},
    {ActionId::CopyPicture, nullptr},
    {std::nullopt, nullptr},
    {ActionId::ShowSetup, nullptr},
    {ActionId::Quit, nullptr},
};

// The menu holds each action with a label for it, and only those.
constexpr bool every_labelled_action_listed()
{
    for (const ActionEntry &row : ACTIONS) {
        int listed = 0;
        for (const TrayEntry &entry : TRAY_ENTRIES)
            listed += entry.action == row.id ? 1 : 0;
        if (listed != (row.tray_label ? 1 : 0))
            return false;
    }
    return true;
}
static_assert(every_labelled_action_listed(), "each action with a tray label is in the menu once");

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
        if (!entry.action) {
            addSeparator();
            continue;
        }
        const ActionEntry &row = action_entry(*entry.action);
        QAction *action = addAction(QString::fromUtf8(row.tray_label));
        const auto trigger = row.trigger;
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
