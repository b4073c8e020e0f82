#include "shell/actionwiring.h"

#include "actions/actions.h"
#include "controls/toolbar.h"
#include "shell/overlay.h"

#include <QCoreApplication>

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
    QObject::connect(&actions, &Actions::clear_all, toolbar, &Toolbar::trigger_clear);
    QObject::connect(&actions, &Actions::width_increase, toolbar, &Toolbar::trigger_width_increase);
    QObject::connect(&actions, &Actions::width_decrease, toolbar, &Toolbar::trigger_width_decrease);
    QObject::connect(&actions, &Actions::describe_overlay, &overlay, &Overlay::report_input);
    QObject::connect(&overlay, &Overlay::input_changed, &actions, &Actions::overlay_input_changed);
}
