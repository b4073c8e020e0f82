// The toolbar's colour presets: their buttons, letters and tooltips, the
// stored palette, and the editing of a preset's colour through the colour
// dialog.

#include "controls/toolbar.h"

#include "config/settings.h"
#include "controls/flowlayout.h"
#include "controls/palettebutton.h"
#include "controls/toolbarsizes.h"
#include "hotkeys/shortcuts.h"

#include <QButtonGroup>
#include <QColorDialog>

void Toolbar::_build_presets(const QString &stored_color)
{
    color_group = new QButtonGroup(this);
    color_group->setExclusive(true);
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
        // A colour of none of the presets, or one that cannot be read,
        // leaves every preset unchosen.
        button->setChecked(colors[slot].compare(stored_color, Qt::CaseInsensitive) == 0);
    }
}

QString Toolbar::_shortcut_letter(int slot)
{
    // The last part after a plus sign is the key itself: "ctrl+alt+c" would give "C".
    const QString combination = QString::fromLatin1(COLOR_SHORTCUT_COMBOS[size_t(slot)]);
    return combination.section(QLatin1Char('+'), -1).toUpper();
}

QString Toolbar::_preset_tooltip(int slot, const QString &color)
{
    const QString label = _shortcut_label(QString::fromLatin1(COLOR_SHORTCUT_COMBOS[size_t(slot)]));
    return QStringLiteral("%1 (%2) \u2014 Rechtsklick zum Ändern").arg(color, label);
}

QStringList Toolbar::_load_palette() const
{
    return settings->load_palette();
}

void Toolbar::_save_palette()
{
    settings->save_palette(colors);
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
    if (const auto available = overlay->primary_available()) {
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
    emit current_changed();
}
