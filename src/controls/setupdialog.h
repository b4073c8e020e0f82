#pragma once

// The setup dialog: interface zoom, line width, corner radius and hold time in
// a form, the maker's contact card below it, and the buttons to reset the
// zoom, apply or cancel. It is built afresh for each opening, with every size
// scaled by the interface scale of that moment.

#include <QDialog>

class QFrame;
class QSpinBox;

// The four values the dialog edits; the hold time in whole seconds.
struct SetupValues
{
    int zoom = 0;
    int width = 0;
    int radius = 0;
    int fade = 0;
};

class SetupDialog : public QDialog
{
    Q_OBJECT

public:
    // The fields start from `current`, each clamped to its range.
    SetupDialog(QWidget *parent, const SetupValues &current, double ui_scale);

    // The fields as they stand, except that a field the user left at its
    // starting value takes its value in `now`: what changed meanwhile (a
    // hotkey, a call on the bus) is kept unless the user chose otherwise.
    SetupValues chosen(const SetupValues &now) const;

private:
    QString _dialog_style() const;
    // A new contact card without a parent; the caller's layout adopts it.
    QFrame *_create_contact_card() const;

    const double _ui_scale;
    // What the fields showed at the start, after their clamps.
    SetupValues _starting;
    QSpinBox *_zoom = nullptr;
    QSpinBox *_width = nullptr;
    QSpinBox *_radius = nullptr;
    QSpinBox *_fade = nullptr;
};
