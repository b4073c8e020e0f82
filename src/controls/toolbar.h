#pragma once

// The floating control strip over the canvas: tools, colour presets, the fade
// switch, undo, clear, click-through mode, setup and close. Its setters are
// the one place where the canvas's current settings change, and each of them
// writes its key to the settings file at once.
//
// The class's operations live in files by concern: toolbar.cpp builds the
// strip and holds the setters and triggers, toolbarpresets.cpp the palette
// and the editing of a preset's colour, toolbarzoom.cpp the interface zoom
// and the mode border, toolbardrag.cpp the drag handle.

#include "common/tools.h"
#include "controls/interfacescale.h"
#include "controls/toolbarhost.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class Actions;
class Canvas;
class FlowLayout;
class PaletteButton;
class QButtonGroup;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class Settings;
struct SetupValues;
class ToggleSwitch;

// The German name of a tool, which begins its button's tooltip.
QString tool_label(Tool tool);

class Toolbar : public QWidget
{
    Q_OBJECT

public:
    // The overlay is the parent widget as well as the host. The click-through
    // and close buttons act through the actions.
    Toolbar(Canvas *canvas, QWidget *parent, ToolbarHost *host, Actions &actions,
            const QString &settings_path);
    ~Toolbar() override;

    Canvas *const canvas;
    ToolbarHost *const overlay;
    Actions &actions;
    double ui_scale = BASE_UI_SCALE;
    std::unique_ptr<Settings> settings;
    QStringList colors;
    QButtonGroup *tool_group = nullptr;
    // Every tool, those without a button too; a right click on a tool button
    // opens it.
    QMenu *tool_menu = nullptr;
    QButtonGroup *color_group = nullptr;
    ToggleSwitch *fade_toggle = nullptr;
    int zoom_percent = 100;

    QLabel *drag_label = nullptr;
    QPushButton *undo_btn = nullptr;
    QPushButton *clear_btn = nullptr;
    QPushButton *power_btn = nullptr;
    QPushButton *setup_btn = nullptr;
    QPushButton *close_btn = nullptr;
    FlowLayout *flow = nullptr;

    // Asks the user for a colour; an invalid colour means cancelled. Tests
    // replace it to answer without a person.
    std::function<QColor(const QString &initial_hex, const QString &title)> pick_color;

    void set_mode_border(bool drawing_mode);
    void apply_zoom(double percent, bool save = true);

    // The preset of the current colour counted from 1 (the checked one when
    // more have that colour); 0 when the colour is none of the presets.
    int current_color_slot() const;

public slots:
    void trigger_tool(const QString &name);
    void trigger_color_slot(int index);
    void trigger_undo();
    void trigger_redo();
    void trigger_clear();
    void trigger_width_increase();
    void trigger_width_decrease();
    void trigger_toggle_fade();

signals:
    // The current tool, colour, width or fade switch may have changed, or a
    // preset's colour.
    void current_changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The strip (toolbar.cpp).
    void _build_drag_handle();
    void _build_tool_buttons(const QString &stored_tool);
    void _build_tool_menu();
    void _show_tool_menu(QWidget *button);
    void _show_tool(const QString &name);
    void _build_fade_toggle(bool stored_fade_enabled);
    void _build_actions();
    QPushButton *_add_button(const QString &glyph, const QString &tooltip,
                             const QString &sheet = {});

    // Setters and actions (toolbar.cpp).
    void _set_tool(const QString &name);
    void _set_color(const QString &hexcolor);
    void _set_width(int value);
    void _set_fade(double value);
    void _set_fade_enabled(bool enabled);
    void _set_radius(int value);
    void _undo();
    void _clear();
    void _show_setup();
    // What the setup dialog edits, as it is now.
    SetupValues _setup_values() const;

    // Presets and the palette (toolbarpresets.cpp).
    void _build_presets(const QString &stored_color);
    static QString _shortcut_letter(int slot);
    static QString _preset_tooltip(int slot, const QString &color);
    QStringList _load_palette() const;
    void _save_palette();
    QColor _pick_color_dialog(const QString &initial_hex, const QString &title);
    void _edit_preset_color(int index);

    // Zoom (toolbarzoom.cpp).
    QString _scaled_style(const QString &sheet) const;
    void _take_base_styles();

    // Dragging (toolbardrag.cpp).
    void _drag_start(QMouseEvent *event);
    void _drag_move(QMouseEvent *event);
    void _drag_end(QMouseEvent *event);

    QMap<QString, QPushButton *> _tool_buttons;
    QVector<PaletteButton *> _preset_buttons;
    const int _width_min;
    const int _width_max;
    QVector<QPair<QPointer<QWidget>, QString>> _base_styles;
    bool _dragging = false;
    QPoint _drag_offset;
};
