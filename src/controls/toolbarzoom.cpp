// The toolbar's interface zoom and mode border: the scale is applied to the
// toolbar's own sheet, the base sheets of its widgets, the sizes of presets and
// fade switch and the flow layout; the strip wraps within the primary screen
// and the zoom steps down while the toolbar would be taller than the screen.

#include "controls/toolbar.h"

#include "config/settings.h"
#include "controls/flowlayout.h"
#include "controls/palettebutton.h"
#include "controls/toggleswitch.h"
#include "controls/toolbarsizes.h"

#include <algorithm>
#include <utility>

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
    "border-radius: 6px; color: white; font-size: 12px; padding: 2px; }\n"
    // A spin box with a border of the sheet's draws its step buttons from the
    // sheet alone, and shows no arrows without these rules.
    "QSpinBox::up-button, QSpinBox::down-button { width: 18px; border: none; "
    "border-left: 1px solid rgba(255,255,255,0.2); }\n"
    "QSpinBox::up-button:hover, QSpinBox::down-button:hover { background: "
    "rgba(255,255,255,0.12); }\n"
    "QSpinBox::up-arrow { image: url(:/controls/arrows/up.png); width: 8px; height: 5px; }\n"
    "QSpinBox::up-arrow:off { image: url(:/controls/arrows/up-off.png); }\n"
    "QSpinBox::down-arrow { image: url(:/controls/arrows/down.png); width: 8px; height: 5px; }\n"
    "QSpinBox::down-arrow:off { image: url(:/controls/arrows/down-off.png); }");

const QString DRAWING_MODE_BORDER = QStringLiteral("4px solid #ff3b30");
const QString CLICK_THROUGH_BORDER = QStringLiteral("1px solid rgba(255, 255, 255, 40)");

// Pixels kept free of the primary screen's available area, used for the wrap width as well as for
// the height limit.
constexpr int SCREEN_RESERVE = 32;
constexpr int MIN_WRAP_WIDTH = 300;
constexpr int WRAP_WIDTH_WITHOUT_SCREEN = 1200;
constexpr int ZOOM_STEP = 10;
constexpr SettingRow ZOOM = setting_row(Setting::UiZoom);

} // namespace

// The spin boxes' arrows are images among the library's resources, which a
// static library registers only when asked (outside any namespace).
static void register_arrow_images()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(arrows);
        return true;
    }();
    Q_UNUSED(registered);
}

QString Toolbar::_scaled_style(const QString &sheet) const
{
    return scaled_style(sheet, ui_scale);
}

void Toolbar::set_mode_border(bool drawing_mode)
{
    register_arrow_images();
    const QString border = drawing_mode ? DRAWING_MODE_BORDER : CLICK_THROUGH_BORDER;
    setStyleSheet(_scaled_style(TOOLBAR_QSS + QStringLiteral("\nQWidget#toolbar { border: ") +
                                border + QStringLiteral("; }")));
}

// The own sheets of the descendant widgets in design pixels, so that repeated
// zooms never compound.
void Toolbar::_take_base_styles()
{
    // This must run after the widgets have their sheets and before the first zoom. Taken later,
    // already scaled sheets would become the base; a widget added afterwards is not rescaled.
    _base_styles.clear();
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (!widget->styleSheet().isEmpty())
            _base_styles.append({widget, widget->styleSheet()});
    }
}

void Toolbar::apply_zoom(double percent, bool save)
{
    zoom_percent = ZOOM.clamp(int(percent));
    ui_scale = ui_scale_at(zoom_percent);
    set_mode_border(!overlay->in_click_through_mode());
    for (const auto &[widget, sheet] : std::as_const(_base_styles)) {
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

    const auto available = overlay->primary_available();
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

    if (available && height() > available->height() - SCREEN_RESERVE && zoom_percent > ZOOM.low) {
        apply_zoom(std::max(ZOOM.low, zoom_percent - ZOOM_STEP), save);
        return;
    }
    if (save) {
        settings->write(Setting::UiZoom, zoom_percent);
        overlay->position_toolbar();
    }
}
