#pragma once

#include <QWidget>

// An on/off switch: a pill-shaped track with a white knob, right when on.
// Only a left press flips it; setChecked changes it silently.
class ToggleSwitch : public QWidget
{
    Q_OBJECT

public:
    explicit ToggleSwitch(bool checked = true, QWidget *parent = nullptr);

    bool isChecked() const;
    void setChecked(bool value);

signals:
    void toggled(bool checked);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool _checked;
};
