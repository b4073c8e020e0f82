#pragma once

#include "controls/interfacescale.h"

#include <QColor>
#include <QPushButton>

// The push button of one colour preset: a rounded swatch with a bold label,
// ringed in white while checked. It paints itself completely.
class PaletteButton : public QPushButton
{
    Q_OBJECT

public:
    PaletteButton(const QString &text, const QString &color, QWidget *parent = nullptr);

    QColor swatch_color;
    double ui_scale = BASE_UI_SCALE;

    void set_color(const QString &color);

protected:
    void paintEvent(QPaintEvent *event) override;
};
