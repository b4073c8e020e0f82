#pragma once

#include <QPointer>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <QMap>
#include <functional>
#include <memory>

class Canvas;
class FlowLayout;
class Overlay;
class PaletteButton;
class QButtonGroup;
class QFrame;
class QLabel;
class QMouseEvent;
class QPushButton;
class Settings;
class ToggleSwitch;

// The floating control strip over the canvas: tools, colour presets, the fade
// switch, undo, clear, click-through mode, setup and close. Its setters are
// the one place where the canvas's current settings change, and each of them
// writes its key to the settings file at once.
class Toolbar : public QWidget
{
    Q_OBJECT

public:
    Toolbar(Canvas *canvas, Overlay *overlay, const QString &settings_path);
    ~Toolbar() override;

    Canvas *const canvas;
    Overlay *const overlay;
    double ui_scale = 1.35;
    std::unique_ptr<Settings> settings;
    QStringList colors;
    QButtonGroup *tool_group = nullptr;
    QMap<QString, QPushButton *> _tool_buttons;
    QButtonGroup *color_group = nullptr;
    QVector<PaletteButton *> _preset_buttons;
    ToggleSwitch *fade_toggle = nullptr;
    int _width_min = 2;
    int _width_max = 12;
    QVector<QPair<QPointer<QWidget>, QString>> _base_styles;
    int zoom_percent = 100;
    bool _dragging = false;
    QPoint _drag_offset;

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
    QString _scaled_style(const QString &sheet) const;
    void apply_zoom(double percent, bool save = true);

    static QString _shortcut_letter(int slot);
    static QString _preset_tooltip(int slot, const QString &color);

    QStringList _load_palette() const;
    void _save_palette();

    void _set_tool(const QString &name);
    void _set_color(const QString &hexcolor);
    void _set_width(int value);
    void _set_fade(double value);
    void _set_fade_enabled(bool enabled);
    void _set_radius(int value);
    void _undo();
    void _clear();

    QColor _pick_color_dialog(const QString &initial_hex, const QString &title);
    void _edit_preset_color(int index);
    void _show_setup();
    QString _dialog_style() const;
    QFrame *_create_contact_card() const;

public slots:
    void trigger_tool(const QString &name);
    void trigger_color_slot(int index);
    void trigger_undo();
    void trigger_clear();
    void trigger_width_increase();
    void trigger_width_decrease();
    void trigger_toggle_fade();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _build_drag_handle();
    void _build_tool_buttons(const QString &stored_tool);
    void _build_presets(const QString &stored_color);
    void _build_actions();
    QPushButton *_add_button(const QString &glyph, const QString &tooltip,
                             const QString &sheet = {});
    void _take_base_styles();
    void _drag_start(QMouseEvent *event);
    void _drag_move(QMouseEvent *event);
    void _drag_end(QMouseEvent *event);
};
