/*
 * Builds the strip and routes clicks, menu choices and triggers into the setters, which change the
 * canvas and store the value. The canvas holds the current tool, colour, width, radius and fade
 * state; the buttons, the menu's ticks and the setup dialog are brought in line with it.
 * Construction runs the other way: stored values are read first, the widgets are built from them,
 * and the canvas then gets them directly. Checked states are set in code without causing another
 * round through the setters, because those hang on user clicks and not on state changes.
 */
#include "controls/toolbar.h"

#include "actions/actions.h"
#include "annotation/canvas.h"
#include "common/tools.h"
#include "config/settings.h"
#include "controls/flowlayout.h"
#include "controls/palettebutton.h"
#include "controls/setupdialog.h"
#include "controls/stalehover.h"
#include "controls/toggleswitch.h"
#include "controls/toolbarsizes.h"
#include "hotkeys/shortcuts.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

const QString TOOL_BUTTON_QSS =
    QStringLiteral("QPushButton { font-size: 20px; min-width: 34px; min-height: 34px; padding: 0; }"
                   "QPushButton:hover { background: rgba(255,255,255,0.12); }"
                   "QPushButton:checked { background: #4f8cff; color: white; }");

const QString UNDO_BUTTON_QSS =
    QStringLiteral("QPushButton { font-size: 19px; min-width: 34px; min-height: 34px; padding: 0; }"
                   "QPushButton:hover { background: rgba(255,255,255,0.12); }");

// The toolbar's tool buttons, in their order: each tool's glyph, the German
// name that begins its tooltip, and whether it takes the larger button sheet.
struct ToolButtonLook
{
    Tool tool;
    const char *glyph;
    const char *tooltip;
    bool big_icon;
};

// The order here is the order of the buttons in the strip and of the first entries in the tool
// menu. An entry without the big icon gets no style sheet of its own.
constexpr std::array<ToolButtonLook, 5> TOOL_BUTTONS = {{
    {Tool::Freehand, "\u270F", "Freihand", true},
    {Tool::Rect, "\u25AD", "Rechteck", true},
    {Tool::Circle, "\u25EF", "Kreis", true},
    {Tool::Arrow, "\u279A", "Pfeil", true},
    {Tool::Laser, "\U0001F534", "Laserpointer", false},
}};

// The tools that have no button, with their German names; the tool menu lists
// them after the buttons' tools.
struct MenuOnlyTool
{
    Tool tool;
    const char *label;
};

// A tool has to stand in one of the two tables to appear in the menu and to have a German name.
constexpr std::array<MenuOnlyTool, 4> MENU_ONLY_TOOLS = {{
    {Tool::Highlighter, "Textmarker"},
    {Tool::Line, "Linie"},
    {Tool::Text, "Text"},
    {Tool::Marker, "Nummer"},
}};

QString with_label(const QString &text, const char *combination)
{
    return QStringLiteral("%1 (%2)").arg(text, _shortcut_label(QString::fromLatin1(combination)));
}

} // namespace

// Searches the buttons' tools, then the menu-only ones; a tool in neither table falls back to its
// internal name.
QString tool_label(Tool tool)
{
    for (const ToolButtonLook &look : TOOL_BUTTONS) {
        if (look.tool == tool)
            return QString::fromUtf8(look.tooltip);
    }
    for (const MenuOnlyTool &extra : MENU_ONLY_TOOLS) {
        if (extra.tool == tool)
            return QString::fromUtf8(extra.label);
    }
    return tool_name(tool);
}

Toolbar::Toolbar(Canvas *canvas_, QWidget *parent, ToolbarHost *host, Actions &actions_,
                 const QString &settings_path)
    : QWidget(parent)
    , canvas(canvas_)
    , overlay(host)
    , actions(actions_)
    , _width_min(setting_row(Setting::Width).low)
    , _width_max(setting_row(Setting::Width).high)
{
    setObjectName(QStringLiteral("toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    pick_color = [this](const QString &hex, const QString &title) {
        return _pick_color_dialog(hex, title);
    };
    set_mode_border(true);

    // The order matters from here on: the palette is read through the settings, the preset buttons
    // are made from the palette, and the builders add their widgets to the flow layout.
    settings = std::make_unique<Settings>(settings_path);
    const QString stored_color = settings->color();
    const int stored_width = settings->width();
    const int stored_fade = settings->fade();
    const int stored_radius = settings->radius();
    const bool stored_fade_enabled = settings->fade_enabled();
    const QString stored_tool = settings->tool();
    colors = _load_palette();

    flow = new FlowLayout(this);
    flow->setContentsMargins(MARGIN_SIDE, MARGIN_TOP_BOTTOM, MARGIN_SIDE, MARGIN_TOP_BOTTOM);
    flow->setSpacing(SPACING);

    _build_drag_handle();
    _build_tool_buttons(stored_tool);
    _build_presets(stored_color);
    _build_fade_toggle(stored_fade_enabled);
    _build_actions();
    adjustSize();

    // Assigned directly and not through the setters, which would write the values just read back
    // to the file and emit current_changed during construction.
    canvas->current_color = QColor(stored_color);
    canvas->current_width = stored_width;
    canvas->fade_seconds = stored_fade;
    canvas->current_radius = stored_radius;
    canvas->fade_enabled = stored_fade_enabled;
    canvas->current_tool = stored_tool;
    canvas->update();

    // Runs after the builders, when the widgets exist with their unscaled sheets. The zoom is then
    // applied without saving, since it has just come from the settings.
    _take_base_styles();
    zoom_percent = settings->ui_zoom();
    apply_zoom(zoom_percent, false);
}

// Defined here, where Settings is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
Toolbar::~Toolbar() = default;

void Toolbar::_build_drag_handle()
{
    drag_label = new QLabel(QStringLiteral("\u283F"));
    drag_label->setStyleSheet(QStringLiteral("font-size: 16px; color: #999;"));
    drag_label->setCursor(Qt::SizeAllCursor);
    drag_label->setToolTip(QStringLiteral("Leiste verschieben"));
    // Sends the label's mouse events to eventFilter, which does the dragging.
    drag_label->installEventFilter(this);
    flow->addWidget(drag_label);
}

void Toolbar::_build_tool_buttons(const QString &stored_tool)
{
    tool_group = new QButtonGroup(this);
    tool_group->setExclusive(true);
    for (const ToolButtonLook &look : TOOL_BUTTONS) {
        const ToolEntry &entry = tool_entry(look.tool);
        const QString tool = QString::fromLatin1(entry.name);
        auto *button = new QPushButton(QString::fromUtf8(look.glyph));
        button->setCheckable(true);
        button->setToolTip(with_label(QString::fromUtf8(look.tooltip), entry.shortcut));
        // Bound to clicked and not to toggled, so that _show_tool can check a button without
        // setting the tool a second time.
        connect(button, &QPushButton::clicked, this, [this, tool] { _set_tool(tool); });
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QPushButton::customContextMenuRequested, this,
                [this, button] { _show_tool_menu(button); });
        if (look.big_icon)
            button->setStyleSheet(TOOL_BUTTON_QSS);
        flow->addWidget(button);
        tool_group->addButton(button);
        _tool_buttons.insert(tool, button);
        // A stored tool that has no button leaves the whole group unchecked.
        button->setChecked(tool == stored_tool);
    }
    _build_tool_menu();
}

void Toolbar::_build_tool_menu()
{
    tool_menu = new QMenu(this);
    tool_menu->setObjectName(QStringLiteral("tool_menu"));
    auto *choices = new QActionGroup(tool_menu);
    const auto add = [this, choices](Tool tool, const char *label) {
        const ToolEntry &entry = tool_entry(tool);
        const QString name = QString::fromLatin1(entry.name);
        QAction *action =
            tool_menu->addAction(with_label(QString::fromUtf8(label), entry.shortcut));
        action->setCheckable(true);
        action->setData(name);
        choices->addAction(action);
        // triggered fires when an entry is activated, not on setChecked, so refreshing the ticks
        // below does not select a tool.
        connect(action, &QAction::triggered, this, [this, name] { _set_tool(name); });
    };
    for (const ToolButtonLook &look : TOOL_BUTTONS)
        add(look.tool, look.tooltip);
    for (const MenuOnlyTool &extra : MENU_ONLY_TOOLS)
        add(extra.tool, extra.label);
    // The ticks are refreshed at each opening because a button or a trigger may have changed the
    // tool since the last one.
    connect(tool_menu, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : tool_menu->actions())
            action->setChecked(action->data().toString() == canvas->current_tool);
    });
    // Once the menu has given the pointer back.
    connect(tool_menu, &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { forget_stale_hover(this); }); });
}

// Below the toolbar, from the button's left edge: some compositors draw a
// layer surface's menus beneath the surface itself, where the toolbar would
// hide the menu's first entries.
void Toolbar::_show_tool_menu(QWidget *button)
{
    // The button's x is relative to the toolbar, as is the height: a button at x 80 in a toolbar
    // 46 high opens the menu from the local point (80, 46).
    tool_menu->popup(mapToGlobal(QPoint(button->x(), height())));
}

// The button of the tool is checked; a tool without a button leaves none checked.
void Toolbar::_show_tool(const QString &name)
{
    // A name missing from the map yields a null pointer, which leads on to the unchecking below.
    if (QPushButton *button = _tool_buttons.value(name)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton *checked = tool_group->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that one call and restored at once.
        tool_group->setExclusive(false);
        checked->setChecked(false);
        tool_group->setExclusive(true);
    }
}

void Toolbar::_build_fade_toggle(bool stored_fade_enabled)
{
    fade_toggle = new ToggleSwitch(stored_fade_enabled);
    fade_toggle->setToolTip(
        with_label(QStringLiteral("Automatisch ausblenden an/aus"), TOGGLE_FADE_SHORTCUT));
    connect(fade_toggle, &ToggleSwitch::toggled, this, &Toolbar::_set_fade_enabled);
    flow->addWidget(fade_toggle, 0, Qt::AlignVCenter);
}

// Appends the button to the end of the strip, so the order of the calls is the order on screen.
QPushButton *Toolbar::_add_button(const QString &glyph, const QString &tooltip,
                                  const QString &sheet)
{
    auto *button = new QPushButton(glyph);
    button->setToolTip(tooltip);
    if (!sheet.isEmpty())
        button->setStyleSheet(sheet);
    flow->addWidget(button);
    return button;
}

void Toolbar::_build_actions()
{
    undo_btn =
        _add_button(QStringLiteral("\u21BA"),
                    with_label(QStringLiteral("Rückgängig"), UNDO_SHORTCUT), UNDO_BUTTON_QSS);
    connect(undo_btn, &QPushButton::clicked, this, &Toolbar::_undo);

    clear_btn = _add_button(QStringLiteral("\U0001F5D1"),
                            with_label(QStringLiteral("Alles löschen"), CLEAR_SHORTCUT));
    connect(clear_btn, &QPushButton::clicked, this, &Toolbar::_clear);

    power_btn = _add_button(
        QStringLiteral("\u23FB"),
        with_label(QStringLiteral("Klick-durch-Modus umschalten"), TOGGLE_CLICK_THROUGH_SHORTCUT));
    connect(power_btn, &QPushButton::clicked, &actions, &Actions::toggle_click_through);

    setup_btn =
        _add_button(QStringLiteral("\u2699"), QStringLiteral("Setup: Größe und Darstellung"));
    connect(setup_btn, &QPushButton::clicked, this, &Toolbar::_show_setup);

    close_btn = _add_button(QStringLiteral("\u2715"), QStringLiteral("Schließen"));
    // _add_button was given no sheet for this button, so the bare declaration stands alone.
    // Appended to rules with selectors, like those in UNDO_BUTTON_QSS, it would not parse.
    close_btn->setStyleSheet(close_btn->styleSheet() + QStringLiteral("color: #ff6b6b;"));
    connect(close_btn, &QPushButton::clicked, &actions, &Actions::quit_app);
}

// The single path for a tool change, from button, menu or trigger. Text entry is finished first,
// while the canvas still has the old tool.
void Toolbar::_set_tool(const QString &name)
{
    canvas->finish_text();
    _show_tool(name);
    canvas->current_tool = name;
    canvas->update();
    settings->write(Setting::Tool, name);
    emit current_changed();
}

void Toolbar::_set_color(const QString &hexcolor)
{
    canvas->current_color = QColor(hexcolor);
    canvas->update();
    settings->write(Setting::Color, hexcolor);
    emit current_changed();
}

// Does not clamp: the width triggers bound their value beforehand, and the setup dialog's field
// has the setting's range.
void Toolbar::_set_width(int value)
{
    canvas->current_width = value;
    canvas->update();
    settings->write(Setting::Width, value);
    emit current_changed();
}

void Toolbar::_set_fade(double value)
{
    // The fraction is cut off before the clamp, so 4.9 becomes 4 and is then brought into the
    // setting's range.
    const int seconds = setting_row(Setting::Fade).clamp(int(value));
    canvas->fade_seconds = seconds;
    canvas->update();
    settings->write(Setting::Fade, seconds);
}

void Toolbar::_set_fade_enabled(bool enabled)
{
    canvas->switch_fading(enabled);
    // Needed when the change comes from the trigger and not from the switch. setChecked does not
    // emit toggled, so this does not call back into the setter.
    fade_toggle->setChecked(enabled);
    settings->write(Setting::FadeEnabled, enabled);
    emit current_changed();
}

void Toolbar::_set_radius(int value)
{
    canvas->current_radius = value;
    canvas->update();
    settings->write(Setting::Radius, value);
}

void Toolbar::_undo()
{
    canvas->undo();
}

void Toolbar::_clear()
{
    canvas->clear();
}

SetupValues Toolbar::_setup_values() const
{
    // The zoom lives in the toolbar, the rest on the canvas. The fade time is cut to whole
    // seconds, the unit of the dialog's field.
    return {zoom_percent, canvas->current_width, canvas->current_radius, int(canvas->fade_seconds)};
}

// Applies the four fields in the order width, radius, hold time, zoom; the
// zoom places the toolbar anew.
void Toolbar::_show_setup()
{
    auto *dialog = new SetupDialog(this, _setup_values(), ui_scale);
    // Centres the dialog in the work area. For an area of 1920 by 1040 at the origin the centre is
    // (959, 519); a dialog of 400 by 300 has its own at (199, 149), so it moves to (760, 370).
    // Without a primary screen its position is left to the window system.
    if (const auto available = overlay->primary_available())
        dialog->move(available->center() - dialog->rect().center());

    if (dialog->exec() == QDialog::Accepted) {
        // The values are collected again after exec, whose event loop lets triggers change them
        // while the dialog is open; chosen needs the present state for the fields left untouched.
        const SetupValues chosen = dialog->chosen(_setup_values());
        _set_width(chosen.width);
        _set_radius(chosen.radius);
        _set_fade(chosen.fade);
        apply_zoom(chosen.zoom, true);
    }
    // The toolbar is the dialog's parent, so without this each opening would leave a hidden dialog
    // behind until the toolbar itself is destroyed.
    dialog->deleteLater();
}

int Toolbar::current_color_slot() const
{
    int first_match = 0;
    for (int slot = 0; slot < _preset_buttons.size(); ++slot) {
        // Compared as colours and not as text, so that #FF0000 and #ff0000 count as the same.
        if (QColor(colors[slot]) != canvas->current_color)
            continue;
        if (_preset_buttons[slot]->isChecked())
            return slot + 1;
        // Remembers the first match while the search goes on for a checked one. If the second and
        // fifth presets both have the colour, the result is 5 when the fifth is checked and 2 when
        // neither is.
        if (first_match == 0)
            first_match = slot + 1;
    }
    return first_match;
}

void Toolbar::trigger_tool(const QString &name)
{
    // A click takes the same route as the user's own and ends in _set_tool. Tools without a button
    // are set directly, and a name that is no tool is ignored.
    if (QPushButton *button = _tool_buttons.value(name))
        button->click();
    else if (tool_from_name(name))
        _set_tool(name);
}

void Toolbar::trigger_color_slot(int index)
{
    // The index counts from 0, unlike the result of current_color_slot, which counts from 1. An
    // index outside the presets does nothing.
    if (index >= 0 && index < _preset_buttons.size())
        _preset_buttons[index]->click();
}

void Toolbar::trigger_undo()
{
    _undo();
}

void Toolbar::trigger_redo()
{
    canvas->redo();
}

void Toolbar::trigger_clear()
{
    _clear();
}

void Toolbar::trigger_width_increase()
{
    // Stops at the limit: with a maximum of 20, 19 becomes 20 and 20 stays. Even then the value is
    // written and current_changed is emitted.
    _set_width(std::min(_width_max, canvas->current_width + 1));
}

void Toolbar::trigger_width_decrease()
{
    _set_width(std::max(_width_min, canvas->current_width - 1));
}

void Toolbar::trigger_toggle_fade()
{
    // Inverts the canvas's state, not the switch's; the setter then moves the switch to match.
    _set_fade_enabled(!canvas->fade_enabled);
}
