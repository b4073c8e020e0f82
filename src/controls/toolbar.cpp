#include "controls/toolbar.h"

#include "annotation/canvas.h"
#include "config/settings.h"
#include "controls/contactinfo.h"
#include "controls/flowlayout.h"
#include "controls/palettebutton.h"
#include "controls/toggleswitch.h"
#include "hotkeys/shortcuts.h"
#include "shell/appinfo.h"
#include "shell/overlay.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString TOOLBAR_QSS = QStringLiteral(
    "QWidget#toolbar { background-color: rgb(28, 28, 30); border: 1px solid rgba(255, 255, 255, "
    "40); border-radius: 14px; }\n"
    "QPushButton { background: transparent; color: #eaeaea; border: none; border-radius: 9px; "
    "font-size: 15px; min-width: 34px; min-height: 34px; }\n"
    "QPushButton:hover { background: rgba(255,255,255,0.12); }\n"
    "QPushButton:checked { background: #4f8cff; color: white; }\n"
    "QLabel { color: #cfcfcf; font-size: 12px; }\n"
    "QSpinBox { background: rgba(255,255,255,0.1); border: 1px solid rgba(255,255,255,0.2); "
    "border-radius: 6px; color: white; font-size: 12px; padding: 2px; }");

const QString TOOL_BUTTON_QSS =
    QStringLiteral("QPushButton { font-size: 20px; min-width: 34px; min-height: 34px; padding: 0; }"
                   "QPushButton:hover { background: rgba(255,255,255,0.12); }"
                   "QPushButton:checked { background: #4f8cff; color: white; }");

const QString UNDO_BUTTON_QSS =
    QStringLiteral("QPushButton { font-size: 19px; min-width: 34px; min-height: 34px; padding: 0; }"
                   "QPushButton:hover { background: rgba(255,255,255,0.12); }");

const QString DRAWING_MODE_BORDER = QStringLiteral("4px solid #ff3b30");
const QString CLICK_THROUGH_BORDER = QStringLiteral("1px solid rgba(255, 255, 255, 40)");

struct ToolButtonEntry
{
    const char *tool;
    const char *glyph;
    const char *name;
    bool big_icon; // one of the tools that take the tool-button sheet
};

const ToolButtonEntry TOOL_BUTTONS[] = {
    {"freehand", "\u270F", "Freihand", true},
    {"rect", "\u25AD", "Rechteck", true},
    {"circle", "\u25EF", "Kreis", true},
    {"arrow", "\u279A", "Pfeil", true},
    {"laser", "\U0001F534", "Laserpointer", false},
};

constexpr int PRESET_SIZE = 34;
constexpr int SWITCH_WIDTH = 38;
constexpr int SWITCH_HEIGHT = 20;
constexpr int MARGIN_SIDE = 10;
constexpr int MARGIN_TOP_BOTTOM = 8;
constexpr int SPACING = 10;
constexpr int SCREEN_RESERVE = 32;
constexpr int MIN_WRAP_WIDTH = 300;
constexpr int WRAP_WIDTH_WITHOUT_SCREEN = 1200;
constexpr int ZOOM_MIN = 50;
constexpr int ZOOM_MAX = 200;
constexpr int ZOOM_STEP = 10;

// Nearest whole number, halves to even (the default rounding mode).
int round_even(double value)
{
    return int(std::nearbyint(value));
}

QString with_label(const QString &text, const char *combination)
{
    return QStringLiteral("%1 (%2)").arg(text, _shortcut_label(QString::fromLatin1(combination)));
}

} // namespace

Toolbar::Toolbar(Canvas *canvas_, Overlay *overlay_, const QString &settings_path)
    : QWidget(overlay_)
    , canvas(canvas_)
    , overlay(overlay_)
{
    setObjectName(QStringLiteral("toolbar"));
    setAttribute(Qt::WA_StyledBackground);
    pick_color = [this](const QString &hex, const QString &title) {
        return _pick_color_dialog(hex, title);
    };
    set_mode_border(true);

    settings = std::make_unique<Settings>(settings_path);
    const QString stored_color = settings->color();
    const int stored_width = settings->read_int(WIDTH_SETTING);
    const int stored_fade = settings->read_int(FADE_SETTING);
    const int stored_radius = settings->read_int(RADIUS_SETTING);
    const bool stored_fade_enabled = settings->fade_enabled();
    const QString stored_tool = settings->tool();
    colors = _load_palette();

    flow = new FlowLayout(this);
    flow->setContentsMargins(MARGIN_SIDE, MARGIN_TOP_BOTTOM, MARGIN_SIDE, MARGIN_TOP_BOTTOM);
    flow->setSpacing(SPACING);

    _build_drag_handle();
    _build_tool_buttons(stored_tool);
    _build_presets(stored_color);

    fade_toggle = new ToggleSwitch(stored_fade_enabled);
    fade_toggle->setToolTip(
        with_label(QStringLiteral("Automatisch ausblenden an/aus"), TOGGLE_FADE_SHORTCUT));
    connect(fade_toggle, &ToggleSwitch::toggled, this, &Toolbar::_set_fade_enabled);
    flow->addWidget(fade_toggle, 0, Qt::AlignVCenter);

    _build_actions();
    adjustSize();

    canvas->current_color = QColor(stored_color);
    canvas->current_width = stored_width;
    canvas->fade_seconds = stored_fade;
    canvas->current_radius = stored_radius;
    canvas->fade_enabled = stored_fade_enabled;
    canvas->current_tool = stored_tool;
    canvas->update();

    _take_base_styles();
    zoom_percent = settings->read_int(UI_ZOOM_SETTING);
    apply_zoom(zoom_percent, false);
}

Toolbar::~Toolbar() = default;

void Toolbar::_build_drag_handle()
{
    drag_label = new QLabel(QStringLiteral("\u283F"));
    drag_label->setStyleSheet(QStringLiteral("font-size: 16px; color: #999;"));
    drag_label->setCursor(Qt::SizeAllCursor);
    drag_label->setToolTip(QStringLiteral("Leiste verschieben"));
    drag_label->installEventFilter(this);
    flow->addWidget(drag_label);
}

void Toolbar::_build_tool_buttons(const QString &stored_tool)
{
    tool_group = new QButtonGroup(this);
    tool_group->setExclusive(true);
    for (const ToolButtonEntry &entry : TOOL_BUTTONS) {
        const QString tool = QString::fromLatin1(entry.tool);
        auto *button = new QPushButton(QString::fromUtf8(entry.glyph));
        button->setCheckable(true);
        button->setToolTip(
            with_label(QString::fromUtf8(entry.name), qPrintable(tool_shortcut(tool))));
        connect(button, &QPushButton::clicked, this, [this, tool] { _set_tool(tool); });
        if (entry.big_icon)
            button->setStyleSheet(TOOL_BUTTON_QSS);
        flow->addWidget(button);
        tool_group->addButton(button);
        _tool_buttons.insert(tool, button);
        button->setChecked(tool == stored_tool);
    }
}

void Toolbar::_build_presets(const QString &stored_color)
{
    color_group = new QButtonGroup(this);
    color_group->setExclusive(true);
    bool matched = false;
    for (int slot = 0; slot < colors.size(); ++slot) {
        auto *button = new PaletteButton(_shortcut_letter(slot), colors[slot]);
        button->setCheckable(true);
        button->setFixedSize(PRESET_SIZE, PRESET_SIZE);
        button->setToolTip(_preset_tooltip(slot, colors[slot]));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QPushButton::clicked, this, [this, slot] { _set_color(colors[slot]); });
        connect(button, &QWidget::customContextMenuRequested, this,
                [this, slot] { _edit_preset_color(slot); });
        flow->addWidget(button, 0, Qt::AlignVCenter);
        color_group->addButton(button);
        _preset_buttons.append(button);
        if (colors[slot].compare(stored_color, Qt::CaseInsensitive) == 0) {
            button->setChecked(true);
            matched = true;
        }
    }
    if (!matched && !_preset_buttons.isEmpty())
        _preset_buttons.first()->setChecked(true);
}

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
    connect(power_btn, &QPushButton::clicked, overlay, &Overlay::toggle_click_through);

    setup_btn =
        _add_button(QStringLiteral("\u2699"), QStringLiteral("Setup: Größe und Darstellung"));
    connect(setup_btn, &QPushButton::clicked, this, &Toolbar::_show_setup);

    close_btn = _add_button(QStringLiteral("\u2715"), QStringLiteral("Schließen"));
    close_btn->setStyleSheet(close_btn->styleSheet() + QStringLiteral("color: #ff6b6b;"));
    connect(close_btn, &QPushButton::clicked, qApp, &QCoreApplication::quit);
}

void Toolbar::_take_base_styles()
{
    _base_styles.clear();
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (!widget->styleSheet().isEmpty())
            _base_styles.append({widget, widget->styleSheet()});
    }
}

QString Toolbar::_shortcut_letter(int slot)
{
    const QString combination = QString::fromLatin1(COLOR_SHORTCUT_COMBOS[size_t(slot)]);
    return combination.section(QLatin1Char('+'), -1).toUpper();
}

QString Toolbar::_preset_tooltip(int slot, const QString &color)
{
    const QString label = _shortcut_label(QString::fromLatin1(COLOR_SHORTCUT_COMBOS[size_t(slot)]));
    return QStringLiteral("%1 (%2) \u2014 Rechtsklick zum Ändern").arg(color, label);
}

QString Toolbar::_scaled_style(const QString &sheet) const
{
    static const QRegularExpression pixels(QStringLiteral("(\\d+(?:\\.\\d+)?)px"));
    QString scaled;
    scaled.reserve(sheet.size());
    int copied = 0;
    auto it = pixels.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        scaled += sheet.midRef(copied, match.capturedStart() - copied);
        const int value = std::max(1, round_even(match.captured(1).toDouble() * ui_scale));
        scaled += QString::number(value) + QStringLiteral("px");
        copied = match.capturedEnd();
    }
    scaled += sheet.midRef(copied);
    return scaled;
}

void Toolbar::set_mode_border(bool drawing_mode)
{
    const QString border = drawing_mode ? DRAWING_MODE_BORDER : CLICK_THROUGH_BORDER;
    setStyleSheet(_scaled_style(TOOLBAR_QSS + QStringLiteral("\nQWidget#toolbar { border: ") +
                                border + QStringLiteral("; }")));
}

void Toolbar::apply_zoom(double percent, bool save)
{
    zoom_percent = std::clamp(int(percent), ZOOM_MIN, ZOOM_MAX);
    ui_scale = 1.35 * zoom_percent / 100;
    set_mode_border(!overlay->click_through);
    for (const auto &[widget, sheet] : qAsConst(_base_styles)) {
        if (widget)
            widget->setStyleSheet(_scaled_style(sheet));
    }
    const int preset = round_even(PRESET_SIZE * ui_scale);
    for (int slot = 0; slot < _preset_buttons.size(); ++slot) {
        PaletteButton *button = _preset_buttons[slot];
        button->ui_scale = ui_scale;
        button->setFixedSize(preset, preset);
        button->set_color(colors[slot]);
    }
    fade_toggle->setFixedSize(round_even(SWITCH_WIDTH * ui_scale),
                              round_even(SWITCH_HEIGHT * ui_scale));
    const int side = round_even(MARGIN_SIDE * ui_scale);
    const int top_bottom = round_even(MARGIN_TOP_BOTTOM * ui_scale);
    flow->setContentsMargins(side, top_bottom, side, top_bottom);
    flow->setSpacing(round_even(SPACING * ui_scale));

    const auto available = overlay->screens().primary_available;
    flow->available_width = available
                                ? std::max(MIN_WRAP_WIDTH, available->width() - SCREEN_RESERVE)
                                : WRAP_WIDTH_WITHOUT_SCREEN;
    for (QWidget *widget : findChildren<QWidget *>()) {
        widget->ensurePolished();
        widget->updateGeometry();
    }
    flow->invalidate();
    setMinimumSize(0, 0);
    resize(flow->sizeHint());
    flow->activate();

    if (available && height() > available->height() - SCREEN_RESERVE && zoom_percent > ZOOM_MIN) {
        apply_zoom(std::max(ZOOM_MIN, zoom_percent - ZOOM_STEP), save);
        return;
    }
    if (save) {
        settings->write(QString::fromLatin1(UI_ZOOM_SETTING.key), zoom_percent);
        overlay->position_toolbar();
    }
}

QStringList Toolbar::_load_palette() const
{
    return settings->load_palette();
}

void Toolbar::_save_palette()
{
    settings->save_palette(colors);
}

void Toolbar::_set_tool(const QString &name)
{
    canvas->current_tool = name;
    canvas->update();
    settings->write(QString::fromLatin1(TOOL_KEY), name);
}

void Toolbar::_set_color(const QString &hexcolor)
{
    canvas->current_color = QColor(hexcolor);
    canvas->update();
    settings->write(QString::fromLatin1(COLOR_KEY), hexcolor);
}

void Toolbar::_set_width(int value)
{
    canvas->current_width = value;
    canvas->update();
    settings->write(QString::fromLatin1(WIDTH_SETTING.key), value);
}

void Toolbar::_set_fade(double value)
{
    const int seconds = std::clamp(int(value), FADE_SETTING.low, FADE_SETTING.high);
    canvas->fade_seconds = seconds;
    canvas->update();
    settings->write(QString::fromLatin1(FADE_SETTING.key), seconds);
}

void Toolbar::_set_fade_enabled(bool enabled)
{
    canvas->fade_enabled = enabled;
    canvas->update();
    fade_toggle->setChecked(enabled);
    settings->write(QString::fromLatin1(FADE_ENABLED_KEY), enabled);
}

void Toolbar::_set_radius(int value)
{
    canvas->current_radius = value;
    canvas->update();
    settings->write(QString::fromLatin1(RADIUS_SETTING.key), value);
}

void Toolbar::_undo()
{
    if (canvas->shapes.isEmpty())
        return;
    canvas->shapes.removeLast();
    canvas->update();
}

void Toolbar::_clear()
{
    canvas->shapes = {};
    canvas->update();
}

void Toolbar::trigger_tool(const QString &name)
{
    if (QPushButton *button = _tool_buttons.value(name))
        button->click();
}

void Toolbar::trigger_color_slot(int index)
{
    if (index >= 0 && index < _preset_buttons.size())
        _preset_buttons[index]->click();
}

void Toolbar::trigger_undo()
{
    _undo();
}

void Toolbar::trigger_clear()
{
    _clear();
}

void Toolbar::trigger_width_increase()
{
    _set_width(std::min(_width_max, canvas->current_width + 1));
}

void Toolbar::trigger_width_decrease()
{
    _set_width(std::max(_width_min, canvas->current_width - 1));
}

void Toolbar::trigger_toggle_fade()
{
    _set_fade_enabled(!canvas->fade_enabled);
}

bool Toolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != drag_label)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a quick click-then-drag
        _drag_start(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseMove:
        _drag_move(static_cast<QMouseEvent *>(event));
        return true;
    case QEvent::MouseButtonRelease:
        _drag_end(static_cast<QMouseEvent *>(event));
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void Toolbar::_drag_start(QMouseEvent *event)
{
    _dragging = true;
    _drag_offset = event->pos();
}

void Toolbar::_drag_move(QMouseEvent *event)
{
    if (_dragging)
        move(pos() + (event->pos() - _drag_offset));
}

void Toolbar::_drag_end(QMouseEvent *)
{
    _dragging = false;
}

QColor Toolbar::_pick_color_dialog(const QString &initial_hex, const QString &title)
{
    QColorDialog dialog{QColor(initial_hex)};
    QFont font = dialog.font();
    font.setPixelSize(round_even(12 * ui_scale));
    dialog.setFont(font);
    dialog.setWindowTitle(title);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    // Modal already at the first show: exec cannot make a visible window modal
    // afterwards, and the overlay would go on taking clicks meanwhile.
    dialog.setWindowModality(Qt::ApplicationModal);
    if (const auto available = overlay->screens().primary_available) {
        dialog.adjustSize();
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(available->center());
        dialog.move(frame.topLeft());
    }
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    return dialog.exec() == QDialog::Accepted ? dialog.currentColor() : QColor();
}

void Toolbar::_edit_preset_color(int index)
{
    const QColor color = pick_color(colors[index], QStringLiteral("Preset-Farbe ändern"));
    if (!color.isValid())
        return;
    const QString name = color.name(QColor::HexRgb);
    colors[index] = name;
    PaletteButton *button = _preset_buttons[index];
    button->set_color(name);
    button->setToolTip(_preset_tooltip(index, name));
    if (button->isChecked())
        _set_color(name);
    _save_palette();
}

namespace {

const QString DIALOG_QSS = QStringLiteral(
    "QDialog { background: #1c1c1e; }"
    "QLabel, QCheckBox { color: #eaeaea; font-size: 12px; }"
    "QSpinBox { font-size: 12px; padding: 4px; }"
    "QPushButton { background: #4f8cff; color: white; border: none; border-radius: 6px; "
    "padding: 6px 16px; font-size: 12px; }");

const QString CONTACT_CARD_QSS = QStringLiteral(
    "QFrame#contact_card { background: #28282c; border: 1px solid #3a3a40; border-radius: 10px; }"
    "QLabel { color: #dedee3; font-size: 12px; border: none; background: transparent; }");

QSpinBox *setup_field(const char *name, int low, int high, int value, const char *suffix,
                      int step = 1)
{
    auto *field = new QSpinBox;
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(low, high); // before the value, which the range then clamps
    field->setSingleStep(step);
    field->setSuffix(QString::fromUtf8(suffix));
    field->setValue(value);
    return field;
}

QLabel *contact_label(const QString &text, Qt::TextFormat format)
{
    auto *label = new QLabel(text);
    label->setTextFormat(format);
    return label;
}

} // namespace

void Toolbar::_show_setup()
{
    auto *dialog = new QDialog(this);
    dialog->setWindowTitle(
        QStringLiteral("%1 %2 \u2013 Setup")
            .arg(QString::fromLatin1(APP_NAME), QString::fromLatin1(APP_VERSION)));
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    dialog->setStyleSheet(_dialog_style());

    auto *box = new QVBoxLayout(dialog);
    const int margin = round_even(20 * ui_scale);
    box->setContentsMargins(margin, margin, margin, margin);
    box->setSpacing(round_even(18 * ui_scale));

    auto *form = new QFormLayout;
    form->setHorizontalSpacing(round_even(24 * ui_scale));
    form->setVerticalSpacing(round_even(10 * ui_scale));
    QSpinBox *zoom = setup_field("setup_zoom", ZOOM_MIN, ZOOM_MAX, zoom_percent, " %", ZOOM_STEP);
    QSpinBox *width =
        setup_field("setup_width", _width_min, _width_max, canvas->current_width, " px");
    width->setToolTip(QStringLiteral("Rahmenbreite und Strichstärke der Zeichenwerkzeuge"));
    QSpinBox *radius = setup_field("setup_radius", RADIUS_SETTING.low, RADIUS_SETTING.high,
                                   canvas->current_radius, " px");
    QSpinBox *fade = setup_field("setup_fade", FADE_SETTING.low, FADE_SETTING.high,
                                 int(canvas->fade_seconds), " s");
    form->addRow(QStringLiteral("Oberflächen-Zoom"), zoom);
    form->addRow(QStringLiteral("Rahmenbreite"), width);
    form->addRow(QStringLiteral("Eckenradius"), radius);
    form->addRow(QStringLiteral("Fading-Zeit"), fade);

    auto *buttons = new QDialogButtonBox;
    QPushButton *reset_zoom =
        buttons->addButton(QStringLiteral("Zoom: 100 %"), QDialogButtonBox::ResetRole);
    buttons->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(reset_zoom, &QPushButton::clicked, zoom, [zoom] { zoom->setValue(100); });
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    box->addLayout(form);
    box->addWidget(_create_contact_card());
    box->addWidget(buttons);

    dialog->adjustSize();
    if (const auto available = overlay->screens().primary_available)
        dialog->move(available->center() - dialog->rect().center());

    if (dialog->exec() == QDialog::Accepted) {
        _set_width(width->value());
        _set_radius(radius->value());
        _set_fade(fade->value());
        apply_zoom(zoom->value(), true);
    }
    dialog->deleteLater();
}

QString Toolbar::_dialog_style() const
{
    return _scaled_style(DIALOG_QSS);
}

QFrame *Toolbar::_create_contact_card() const
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("contact_card"));
    card->setStyleSheet(_scaled_style(CONTACT_CARD_QSS));

    auto *grid = new QGridLayout(card);
    const int side = round_even(16 * ui_scale);
    const int top_bottom = round_even(14 * ui_scale);
    grid->setContentsMargins(side, top_bottom, side, top_bottom);
    grid->setHorizontalSpacing(round_even(32 * ui_scale));
    grid->setVerticalSpacing(round_even(6 * ui_scale));

    const QString name = QString::fromUtf8(CONTACT_NAME).toHtmlEscaped();
    const QString email = QString::fromUtf8(CONTACT_EMAIL).toHtmlEscaped();
    auto *mail = contact_label(
        QStringLiteral(
            "<a href=\"mailto:%1\" style=\"color:#82b1ff; text-decoration:none;\">%1</a>")
            .arg(email),
        Qt::RichText);
    mail->setOpenExternalLinks(true);

    grid->addWidget(contact_label(QStringLiteral("<b>%1</b>").arg(name), Qt::RichText), 0, 0);
    grid->addWidget(contact_label(QString::fromUtf8(CONTACT_PHONE), Qt::PlainText), 0, 1);
    grid->addWidget(contact_label(QString::fromUtf8(CONTACT_STREET), Qt::PlainText), 1, 0);
    grid->addWidget(mail, 1, 1);
    grid->addWidget(contact_label(QString::fromUtf8(CONTACT_TOWN), Qt::PlainText), 2, 0);
    grid->setColumnStretch(0, 1);
    return card;
}
