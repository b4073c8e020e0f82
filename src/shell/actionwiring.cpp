#include "shell/actionwiring.h"

#include "actions/actions.h"
#include "annotation/canvas.h"
#include "controls/toolbar.h"
#include "picture/picturetaker.h"
#include "shell/overlay.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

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
    const auto report = [&actions, &overlay] { actions.state.update(values_of(overlay)); };
    QObject::connect(overlay.toolbar, &Toolbar::current_changed, &actions.state, report);
    QObject::connect(&overlay, &Overlay::mode_changed, &actions.state, report);
    report();
}

} // namespace

void connect_actions(Actions &actions, Overlay &overlay)
{
    Toolbar *toolbar = overlay.toolbar;
    QObject::connect(&actions, &Actions::toggle_click_through, &overlay,
                     &Overlay::toggle_click_through);
    QObject::connect(&actions, &Actions::toggle_visibility, &overlay, &Overlay::toggle_visibility);
    QObject::connect(&actions, &Actions::show_overlay, &overlay, [&overlay] {
        if (!overlay.isVisible())
            overlay.toggle_visibility();
    });
    QObject::connect(&actions, &Actions::toggle_fade, toolbar, &Toolbar::trigger_toggle_fade);
    QObject::connect(&actions, &Actions::quit_app, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    QObject::connect(&actions, &Actions::select_tool, toolbar, &Toolbar::trigger_tool);
    QObject::connect(&actions, &Actions::select_color_slot, toolbar, &Toolbar::trigger_color_slot);
    QObject::connect(&actions, &Actions::undo, toolbar, &Toolbar::trigger_undo);
    QObject::connect(&actions, &Actions::redo, toolbar, &Toolbar::trigger_redo);
    QObject::connect(&actions, &Actions::clear_all, toolbar, &Toolbar::trigger_clear);
    QObject::connect(&actions, &Actions::width_increase, toolbar, &Toolbar::trigger_width_increase);
    QObject::connect(&actions, &Actions::width_decrease, toolbar, &Toolbar::trigger_width_decrease);
    QObject::connect(&actions, &Actions::set_click_through, &overlay, [&overlay](bool on) {
        if (on != overlay.click_through)
            overlay.toggle_click_through();
    });
    QObject::connect(&actions, &Actions::set_visible, &overlay, [&overlay](bool on) {
        if (on != overlay.isVisible())
            overlay.toggle_visibility();
    });
    QObject::connect(&actions, &Actions::set_fade, toolbar, [toolbar](bool on) {
        if (on != toolbar->canvas->fade_enabled)
            toolbar->trigger_toggle_fade();
    });
    QObject::connect(&actions, &Actions::show_setup, toolbar->setup_btn, &QPushButton::click);
    QObject::connect(&actions, &Actions::toggle_whiteboard, &overlay,
                     [&overlay] { overlay.toggle_board(Board::White); });
    QObject::connect(&actions, &Actions::toggle_blackboard, &overlay,
                     [&overlay] { overlay.toggle_board(Board::Black); });
    PictureTaker *pictures = overlay.pictures;
    QObject::connect(&actions, &Actions::save_picture, pictures, &PictureTaker::save);
    QObject::connect(&actions, &Actions::copy_picture, pictures, &PictureTaker::copy);
    QObject::connect(pictures, &PictureTaker::saved, &actions, &Actions::picture_saved);
    QObject::connect(pictures, &PictureTaker::not_saved, &actions, &Actions::picture_not_saved);
    QObject::connect(pictures, &PictureTaker::copied, &actions, &Actions::picture_copied);
    QObject::connect(&actions, &Actions::describe_overlay, &overlay, &Overlay::report_input);
    QObject::connect(&overlay, &Overlay::input_changed, &actions, &Actions::overlay_input_changed);
    report_state(actions, overlay);
}
