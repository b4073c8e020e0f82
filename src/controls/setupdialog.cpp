/*
 * Builds the setup form and reads it back without applying anything itself. The constructor fills
 * the spin boxes through setup_field and records in _starting what they show afterwards. The
 * dialog then runs under its caller, and chosen compares each field with that record to tell an
 * edited field from an untouched one. Every margin, gap and style sheet goes through the scale
 * given at construction.
 */
#include "controls/setupdialog.h"

#include "common/appinfo.h"
#include "config/settings.h"
#include "controls/contactinfo.h"
#include "controls/interfacescale.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The step governs the arrows and the wheel only, not typing: a typed 105 is kept, and one step up
// from it asks for 115.
constexpr int ZOOM_STEP = 10;
constexpr int RESET_ZOOM = 100;

const QString DIALOG_QSS = QStringLiteral(
    "QDialog { background: #1c1c1e; }"
    "QLabel, QCheckBox { color: #eaeaea; font-size: 12px; }"
    "QSpinBox { font-size: 12px; padding: 4px; }"
    "QPushButton { background: #4f8cff; color: white; border: none; border-radius: 6px; "
    "padding: 6px 16px; font-size: 12px; }");

// The first selector matches the object name given in _create_contact_card. A plain QFrame
// selector would also match the labels, since QLabel derives from QFrame.
const QString CONTACT_CARD_QSS = QStringLiteral(
    "QFrame#contact_card { background: #28282c; border: 1px solid #3a3a40; border-radius: 10px; }"
    "QLabel { color: #dedee3; font-size: 12px; border: none; background: transparent; }");

// Makes a spin box without a parent; the form layout adopts it. The limits come from the setting's
// own row, so the dialog cannot offer a value outside them.
QSpinBox *setup_field(const char *name, Setting setting, int value, const char *suffix,
                      int step = 1)
{
    const SettingRow &limits = setting_row(setting);
    auto *field = new QSpinBox;
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(limits.low, limits.high); // before the value, which the range then clamps
    field->setSingleStep(step);
    field->setSuffix(QString::fromUtf8(suffix));
    field->setValue(value);
    return field;
}

// The format is set outright because a label otherwise guesses it from the text, and a plain
// contact line that happens to look like markup would be rendered as such.
QLabel *contact_label(const QString &text, Qt::TextFormat format)
{
    auto *label = new QLabel(text);
    label->setTextFormat(format);
    return label;
}

} // namespace

SetupDialog::SetupDialog(QWidget *parent, const SetupValues &current, double ui_scale)
    : QDialog(parent)
    , _ui_scale(ui_scale)
{
    setWindowTitle(QStringLiteral("%1 %2 \u2013 Setup")
                       .arg(QString::fromLatin1(APP_NAME), QString::fromLatin1(APP_VERSION)));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    setStyleSheet(_dialog_style());

    auto *box = new QVBoxLayout(this);
    const int margin = round_even(20 * ui_scale);
    box->setContentsMargins(margin, margin, margin, margin);
    box->setSpacing(round_even(18 * ui_scale));

    auto *form = new QFormLayout;
    form->setHorizontalSpacing(round_even(24 * ui_scale));
    form->setVerticalSpacing(round_even(10 * ui_scale));
    _zoom = setup_field("setup_zoom", Setting::UiZoom, current.zoom, " %", ZOOM_STEP);
    _width = setup_field("setup_width", Setting::Width, current.width, " px");
    _width->setToolTip(QStringLiteral("Rahmenbreite und Strichstärke der Zeichenwerkzeuge"));
    _radius = setup_field("setup_radius", Setting::Radius, current.radius, " px");
    _fade = setup_field("setup_fade", Setting::Fade, current.fade, " s");
    // Read back from the fields, not copied from `current`. With a lower limit of 1, a current
    // width of 0 is shown as 1; recording 0 would make the untouched field look edited.
    _starting = {_zoom->value(), _width->value(), _radius->value(), _fade->value()};
    form->addRow(QStringLiteral("Oberflächen-Zoom"), _zoom);
    form->addRow(QStringLiteral("Rahmenbreite"), _width);
    form->addRow(QStringLiteral("Eckenradius"), _radius);
    form->addRow(QStringLiteral("Fading-Zeit"), _fade);

    auto *buttons = new QDialogButtonBox;
    QPushButton *reset_zoom =
        buttons->addButton(QStringLiteral("Zoom: 100 %"), QDialogButtonBox::ResetRole);
    buttons->addButton(QStringLiteral("Übernehmen"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // Only the field changes here. A button with the reset role emits neither accepted nor
    // rejected, so the dialog stays open and the zoom takes effect only once it is accepted.
    connect(reset_zoom, &QPushButton::clicked, _zoom, [this] { _zoom->setValue(RESET_ZOOM); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    box->addLayout(form);
    box->addWidget(_create_contact_card());
    box->addWidget(buttons);
    // Settles the size before the first show, because the caller centres the dialog by its
    // rectangle.
    adjustSize();
}

SetupValues SetupDialog::chosen(const SetupValues &now) const
{
    // Say the width started at 4 and a hotkey made it 6 meanwhile: a field still at 4 yields 6, a
    // field set to 9 yields 9. A field changed and then put back to 4 counts as untouched and also
    // yields 6.
    const auto pick = [](const QSpinBox *field, int starting, int current) {
        return field->value() == starting ? current : field->value();
    };
    return {pick(_zoom, _starting.zoom, now.zoom), pick(_width, _starting.width, now.width),
            pick(_radius, _starting.radius, now.radius), pick(_fade, _starting.fade, now.fade)};
}

QString SetupDialog::_dialog_style() const
{
    return scaled_style(DIALOG_QSS, _ui_scale);
}

QFrame *SetupDialog::_create_contact_card() const
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("contact_card"));
    card->setStyleSheet(scaled_style(CONTACT_CARD_QSS, _ui_scale));

    auto *grid = new QGridLayout(card);
    const int side = round_even(16 * _ui_scale);
    const int top_bottom = round_even(14 * _ui_scale);
    grid->setContentsMargins(side, top_bottom, side, top_bottom);
    grid->setHorizontalSpacing(round_even(32 * _ui_scale));
    grid->setVerticalSpacing(round_even(6 * _ui_scale));

    // Escaped because name and address are inserted into rich text, where a character such as & or
    // < would be read as markup. The plain-text labels below take their strings as they are.
    const QString name = QString::fromUtf8(CONTACT_NAME).toHtmlEscaped();
    const QString email = QString::fromUtf8(CONTACT_EMAIL).toHtmlEscaped();
    auto *mail = contact_label(
        QStringLiteral(
            "<a href=\"mailto:%1\" style=\"color:#82b1ff; text-decoration:none;\">%1</a>")
            .arg(email),
        Qt::RichText);
    // Without this a click on the link would only emit linkActivated, which nothing here listens
    // to.
    mail->setOpenExternalLinks(true);

    grid->addWidget(contact_label(QStringLiteral("<b>%1</b>").arg(name), Qt::RichText), 0, 0);
    grid->addWidget(contact_label(QString::fromUtf8(CONTACT_PHONE), Qt::PlainText), 0, 1);
    grid->addWidget(contact_label(QString::fromUtf8(CONTACT_STREET), Qt::PlainText), 1, 0);
    grid->addWidget(mail, 1, 1);
    grid->addWidget(contact_label(QString::fromUtf8(CONTACT_TOWN), Qt::PlainText), 2, 0);
    // Spare width goes to the left column, which keeps the phone number and mail link at their
    // natural width on the right.
    grid->setColumnStretch(0, 1);
    return card;
}
