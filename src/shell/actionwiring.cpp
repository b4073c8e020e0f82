/*
 * Ties the signals of Actions to the toolbar, the overlay and the picture taker. connect_actions
 * walks the ACTIONS table through connect_action, adds the connections that have no case there,
 * and lets report_state mirror the outcome. Requests thus run from Actions to the widgets, while
 * their state runs back through values_of into actions.state. It must run once, after the
 * application object, the toolbar and the picture taker exist: a second run would double the
 * connections.
 */
#include "shell/actionwiring.h"

#include "actions/actions.h"
#include "actions/actiontable.h"
#include "annotation/canvas.h"
#include "controls/toolbar.h"
#include "picture/picturetaker.h"
#include "shell/overlay.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

// Takes a full snapshot, so the caller need not know which value changed. Tool, width, fade and
// board are read from the canvas, the colour slot from the toolbar, and the rest from the overlay
// itself.
ProgramState::Values values_of(const Overlay &overlay)
{
    const Canvas &canvas = *overlay.canvas;
    ProgramState::Values values;
    values.tool = canvas.current_tool;
    values.color_slot = overlay.toolbar->current_color_slot();
    values.width = canvas.current_width;
    values.click_through = overlay.click_through;
    values.visible = overlay.isVisible();
    values.fade = canvas.fade_enabled;
    values.board = canvas.board;
    return values;
}

// Keeps the actions' state up to date after every change of the toolbar or
// the overlay, whichever trigger caused it.
void report_state(Actions &actions, Overlay &overlay)
{
    // Reads the overlay anew at each signal and ignores the signal's own arguments. It holds
    // references, so both objects must outlive the connections.
    const auto report = [&actions, &overlay] { actions.state.update(values_of(overlay)); };
    QObject::connect(overlay.toolbar, &Toolbar::current_changed, &actions.state, report);
    QObject::connect(&overlay, &Overlay::mode_changed, &actions.state, report);
    // The signals tell only of later changes, so the starting values are entered here.
    report();
}

// Connects the action's signal to what it does; each action of the table has its case.
void connect_action(ActionId action, Actions &actions, Overlay &overlay)
{
    Toolbar *toolbar = overlay.toolbar;
    PictureTaker *pictures = overlay.pictures;
    // Without a default case the compiler can warn when a new ActionId has no connection yet.
    switch (action) {
    case ActionId::ToggleClickThrough:
        QObject::connect(&actions, &Actions::toggle_click_through, &overlay,
                         &Overlay::toggle_click_through);
        return;
    case ActionId::ToggleVisibility:
        QObject::connect(&actions, &Actions::toggle_visibility, &overlay,
                         &Overlay::toggle_visibility);
        return;
    case ActionId::ToggleFade:
        QObject::connect(&actions, &Actions::toggle_fade, toolbar, &Toolbar::trigger_toggle_fade);
        return;
    case ActionId::Quit:
        // instance() is null until the application object exists, and the connection would then
        // fail.
        QObject::connect(&actions, &Actions::quit_app, QCoreApplication::instance(),
                         &QCoreApplication::quit);
        return;
    case ActionId::Undo:
        QObject::connect(&actions, &Actions::undo, toolbar, &Toolbar::trigger_undo);
        return;
    case ActionId::Clear:
        QObject::connect(&actions, &Actions::clear_all, toolbar, &Toolbar::trigger_clear);
        return;
    case ActionId::WidthIncrease:
        QObject::connect(&actions, &Actions::width_increase, toolbar,
                         &Toolbar::trigger_width_increase);
        return;
    case ActionId::WidthDecrease:
        QObject::connect(&actions, &Actions::width_decrease, toolbar,
                         &Toolbar::trigger_width_decrease);
        return;
    case ActionId::Redo:
        QObject::connect(&actions, &Actions::redo, toolbar, &Toolbar::trigger_redo);
        return;
    case ActionId::SelectTool:
        QObject::connect(&actions, &Actions::select_tool, toolbar, &Toolbar::trigger_tool);
        return;
    case ActionId::SelectColorSlot:
        QObject::connect(&actions, &Actions::select_color_slot, toolbar,
                         &Toolbar::trigger_color_slot);
        return;
    case ActionId::ToggleWhiteboard:
        // toggle_board needs to know which board is meant, and the signal does not say, so the
        // lambda supplies it.
        QObject::connect(&actions, &Actions::toggle_whiteboard, &overlay,
                         [&overlay] { overlay.toggle_board(Board::White); });
        return;
    case ActionId::ToggleBlackboard:
        QObject::connect(&actions, &Actions::toggle_blackboard, &overlay,
                         [&overlay] { overlay.toggle_board(Board::Black); });
        return;
    case ActionId::SavePicture:
        QObject::connect(&actions, &Actions::save_picture, pictures, &PictureTaker::save);
        return;
    case ActionId::CopyPicture:
        QObject::connect(&actions, &Actions::copy_picture, pictures, &PictureTaker::copy);
        return;
    case ActionId::SetClickThrough:
        // Built on the toggle, so the wanted value is compared first: with click-through on, a
        // request for true does nothing and one for false toggles once. Without the comparison, a
        // repeated request would switch it back.
        QObject::connect(&actions, &Actions::set_click_through, &overlay, [&overlay](bool on) {
            if (on != overlay.click_through)
                overlay.toggle_click_through();
        });
        return;
    case ActionId::SetVisible:
        QObject::connect(&actions, &Actions::set_visible, &overlay, [&overlay](bool on) {
            if (on != overlay.isVisible())
                overlay.toggle_visibility();
        });
        return;
    case ActionId::SetFade:
        QObject::connect(&actions, &Actions::set_fade_enabled, toolbar, [toolbar](bool on) {
            // The canvas holds the fade state, but the switch goes through the toolbar's trigger,
            // the same way ToggleFade takes.
            if (on != toolbar->canvas->fade_enabled)
                toolbar->trigger_toggle_fade();
        });
        return;
    case ActionId::ShowSetup:
        // click() acts as a press of the button would, so a disabled button ignores the action.
        QObject::connect(&actions, &Actions::show_setup, toolbar->setup_btn, &QPushButton::click);
        return;
    }
}

} // namespace

void connect_actions(Actions &actions, Overlay &overlay)
{
    // Each id may be listed only once: a second entry would connect the signal again, and a toggle
    // would run twice and undo itself.
    for (const ActionEntry &entry : ACTIONS)
        connect_action(entry.id, actions, overlay);
    // Unlike toggle_visibility, this leaves an overlay that is already visible as it is.
    QObject::connect(&actions, &Actions::show_overlay, &overlay, [&overlay] {
        if (!overlay.isVisible())
            overlay.toggle_visibility();
    });
    PictureTaker *pictures = overlay.pictures;
    // Signals joined to signals: Actions emits the outcome of a picture again, so its listeners
    // need not know the PictureTaker.
    QObject::connect(pictures, &PictureTaker::saved, &actions, &Actions::picture_saved);
    QObject::connect(pictures, &PictureTaker::not_saved, &actions, &Actions::picture_not_saved);
    QObject::connect(pictures, &PictureTaker::copied, &actions, &Actions::picture_copied);
    QObject::connect(&actions, &Actions::describe_overlay, &overlay, &Overlay::report_input);
    QObject::connect(&overlay, &Overlay::input_changed, &actions, &Actions::overlay_input_changed);
    report_state(actions, overlay);
}
