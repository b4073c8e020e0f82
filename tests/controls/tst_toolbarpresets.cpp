// Editing a colour preset with a right click: the colour dialog, and what a
// chosen or cancelled colour changes.

#include "annotation/canvas.h"
#include "controls/palettebutton.h"
#include "controls/toolbar.h"
#include "modaldialog.h"
#include "shell/overlay.h"
#include "toolbarfixture.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <functional>

namespace {

using Fixture = ToolbarFixture;

// Stands in for the colour dialog: records what it was asked and answers.
struct FakePicker
{
    // Left unset this is an invalid colour, which is how a cancelled dialog answers.
    QColor answer;
    QString initial;
    QString title;
    std::function<void()> while_open;

    // The function stored in the toolbar keeps a pointer to this picker, so the picker must still
    // exist whenever a preset is edited.
    void install(Toolbar &toolbar)
    {
        toolbar.pick_color = [this](const QString &hex, const QString &dialog_title) {
            initial = hex;
            title = dialog_title;
            // Runs before the answer is returned, so a test can change the toolbar while the
            // dialog counts as open.
            if (while_open)
                while_open();
            return answer;
        };
    }
};

} // namespace

class TestToolbarPresets : public QObject
{
    Q_OBJECT

private slots:
    void preset_cancel_changes_nothing();
    void preset_edit_data();
    void preset_edit();
    void preset_selected_while_dialog_open_counts();
    void slot_hotkey_selects_edited_colour();
    void real_colour_dialog_data();
    void real_colour_dialog();
    void colour_slot_names_the_current_preset_data();
    void colour_slot_names_the_current_preset();
};

void TestToolbarPresets::preset_cancel_changes_nothing()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    FakePicker picker;
    picker.install(toolbar);
    const QStringList palette = toolbar.colors;
    const QString tooltip = f.preset(0)->toolTip();

    // Emits the signal that a right click on the button leads to, which spares the test a real
    // context menu event.
    emit f.preset(0)->customContextMenuRequested(QPoint(5, 5));
    // The dialog has to open with the preset's present colour.
    QCOMPARE(picker.initial, QStringLiteral("#ff3b30"));
    QCOMPARE(picker.title, QStringLiteral("Preset-Farbe ändern"));
    QCOMPARE(toolbar.colors, palette);
    QCOMPARE(f.preset(0)->swatch_color, QColor("#ff3b30"));
    QCOMPARE(f.preset(0)->toolTip(), tooltip);
    QCOMPARE(f.canvas().current_color, QColor("#ff3b30"));
    // Cancelling must not write, not even the unchanged palette.
    QVERIFY(!QFile::exists(f.ini()));
}

void TestToolbarPresets::preset_edit_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("selected");

    QTest::newRow("selected preset") << 0 << "#123456" << true;
    // Choosing the colour it already has still counts as an edit, so both the palette and the
    // colour are written.
    QTest::newRow("selected preset, same colour again") << 0 << "#ff3b30" << true;
    QTest::newRow("other preset") << 3 << "#abcdef" << false;
}

void TestToolbarPresets::preset_edit()
{
    QFETCH(int, index);
    QFETCH(QString, chosen);
    QFETCH(bool, selected);
    Fixture f;
    Toolbar &toolbar = f.start();
    FakePicker picker;
    picker.answer = QColor(chosen);
    picker.install(toolbar);
    QStringList palette = toolbar.colors;
    // The expected palette differs from the old one in the edited slot alone.
    palette[index] = chosen;

    emit f.preset(index)->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(toolbar.colors, palette);
    PaletteButton *edited = f.preset(index);
    QCOMPARE(edited->swatch_color, QColor(chosen));
    // The tooltip follows the new colour and counts slots from 1: index 3 gives "#abcdef
    // (Strg+Alt+4)".
    QCOMPARE(edited->toolTip(), QStringLiteral("%1 (Strg+Alt+%2) \u2014 Rechtsklick zum Ändern")
                                    .arg(chosen)
                                    .arg(index + 1));
    // Editing does not select: the first preset stays checked, even when the fourth is the one
    // edited.
    QCOMPARE(toolbar.color_group->checkedButton(), f.preset(0));
    QCOMPARE(f.stored("palette").toString().split(','), palette);
    // An edit of the chosen preset goes on to the canvas and the color key. An edit of another
    // preset leaves both alone, so the color key is still absent.
    if (selected) {
        QCOMPARE(f.canvas().current_color, QColor(chosen));
        QCOMPARE(f.stored("color").toString(), chosen);
    } else {
        QCOMPARE(f.canvas().current_color, QColor("#ff3b30"));
        QVERIFY(!f.stored("color").isValid());
    }
}

void TestToolbarPresets::preset_selected_while_dialog_open_counts()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    FakePicker picker;
    picker.answer = QColor("#0a0b0c");
    // Slot 2 is not chosen when the dialog opens but is when it closes. The toolbar must therefore
    // look at the selection after the answer; with an earlier look the canvas would keep the
    // slot's old #34c759.
    picker.while_open = [&toolbar] { toolbar.trigger_color_slot(2); };
    picker.install(toolbar);

    emit f.preset(2)->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(f.canvas().current_color, QColor("#0a0b0c"));
    QCOMPARE(f.stored("color").toString(), QStringLiteral("#0a0b0c"));
}

void TestToolbarPresets::slot_hotkey_selects_edited_colour()
{
    Fixture f;
    Toolbar &toolbar = f.start();
    FakePicker picker;
    picker.answer = QColor("#abcdef");
    picker.install(toolbar);

    emit f.preset(2)->customContextMenuRequested(QPoint(5, 5));
    QCOMPARE(f.canvas().current_color, QColor("#ff3b30"));
    // The edit alone left the canvas at #ff3b30. The hotkey must then take the slot's colour as
    // edited, not the one it had at the start.
    toolbar.trigger_color_slot(2);
    QCOMPARE(f.canvas().current_color, QColor("#abcdef"));
    QCOMPARE(f.stored("color").toString(), QStringLiteral("#abcdef"));
    QCOMPARE(toolbar.color_group->checkedButton(), f.preset(2));
}

void TestToolbarPresets::real_colour_dialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("upper-case input, accepted") << true;
    QTest::newRow("cancelled") << false;
}

void TestToolbarPresets::real_colour_dialog()
{
    QFETCH(bool, accept);
    Fixture f;
    f.screen = QRect(0, 0, 1800, 1000);
    // The available area is off centre in the screen: its centre lies at y = 509 and the screen's
    // at 499, so centring on the wrong one would show in the offset.
    f.available = QRect(100, 60, 1600, 900);
    Toolbar &toolbar = f.start();
    const QStringList palette = toolbar.colors;

    bool colour_dialog = false;
    bool modal = false;
    QString title;
    Qt::WindowFlags flags;
    // Starts as a non-null pointer, so the null check below passes only if the dialog's real
    // parent was read.
    QObject *parent = this;
    int pixel_size = 0;
    bool own_dialog = false;
    QPoint offset; // of the dialog's own rectangle's centre from the available area's
    // Set up before the signal is emitted, because the emit does not return until the modal dialog
    // has closed. What is learned about the dialog goes into the locals above, to be checked
    // afterwards.
    when_open([&](QDialog *dialog) {
        auto *colours = qobject_cast<QColorDialog *>(dialog);
        colour_dialog = colours != nullptr;
        QVERIFY(colours);
        modal = QApplication::activeModalWidget() == colours;
        title = colours->windowTitle();
        flags = colours->windowFlags();
        parent = colours->parent();
        pixel_size = colours->font().pixelSize();
        own_dialog = colours->testOption(QColorDialog::DontUseNativeDialog);
        offset = colours->pos() + colours->rect().center() - f.available.center();
        auto *buttons = colours->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        if (!accept) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        // Type the colour into the hex field, in upper case.
        for (QLineEdit *edit : colours->findChildren<QLineEdit *>()) {
            // The dialog's number fields are spin boxes with line edits inside them; skipping
            // those leaves the hex field.
            if (qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
                continue;
            // Selecting the old text makes the typed colour replace it instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("#ABCDEF"));
        }
        // The dialog takes over the typed colour at once, before OK is pressed.
        QCOMPARE(colours->currentColor(), QColor("#abcdef"));
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    emit f.preset(1)->customContextMenuRequested(QPoint(5, 5));

    // A failed QVERIFY inside the lambda leaves the lambda alone, so this test has to check the
    // result for itself.
    QVERIFY(colour_dialog);
    QVERIFY(modal);
    QCOMPARE(title, QStringLiteral("Preset-Farbe ändern"));
    // The toolkit adds its usual decoration hints when the window is created.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!parent);
    QCOMPARE(pixel_size, 16);
    QVERIFY(own_dialog);
    QCOMPARE(offset, QPoint(0, 0));
    if (accept) {
        // The colour was typed as #ABCDEF but is kept and stored in lower case.
        QCOMPARE(toolbar.colors[1], QStringLiteral("#abcdef"));
        QCOMPARE(f.stored("palette").toString().split(',')[1], QStringLiteral("#abcdef"));
        QCOMPARE(f.preset(1)->swatch_color, QColor("#abcdef"));
    } else {
        QCOMPARE(toolbar.colors, palette);
        QCOMPARE(f.preset(1)->swatch_color, QColor(palette[1]));
        QVERIFY(!QFile::exists(f.ini()));
    }
    // Preset 1 is not the chosen one, so the canvas keeps its colour whether the dialog was
    // accepted or cancelled.
    QCOMPARE(f.canvas().current_color, QColor("#ff3b30"));
}

void TestToolbarPresets::colour_slot_names_the_current_preset_data()
{
    QTest::addColumn<QByteArray>("file");
    // A zero-based preset to edit, with -1 for no edit, while the slot column counts from 1 and
    // uses 0 for no preset.
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("slot");
    const QByteArray custom = "color=#123456\n";
    QTest::newRow("no file: preset 1") << QByteArray() << -1 << 1;
    QTest::newRow("stored colour of preset 3") << QByteArray("color=#34c759\n") << -1 << 3;
    QTest::newRow("colour of no preset") << custom << -1 << 0;
    // Text that cannot be read as a colour matches no preset, so the slot is 0.
    QTest::newRow("unreadable colour") << QByteArray("color=grün\n") << -1 << 0;
    QTest::newRow("colour of two presets: the checked one")
        << QByteArray("palette=\"#111111,#222222,#111111,#333333,#444444\"\ncolor=#111111\n") << -1
        << 3;
    // Preset 0 starts checked and turns from #ff3b30 into #123456; the chosen colour goes with it,
    // so the slot stays 1.
    QTest::newRow("checked preset edited keeps its slot") << QByteArray() << 0 << 1;
    // The stored colour #123456 belongs to no preset at first. Giving it to index 3 makes that
    // preset match, so the slot goes from 0 to 4.
    QTest::newRow("another preset edited to the colour") << custom << 3 << 4;
}

// The slot as the actions' state reports it, and the preset the toolbar shows
// as chosen at the start; an edit gives the preset #123456.
void TestToolbarPresets::colour_slot_names_the_current_preset()
{
    QFETCH(QByteArray, file);
    QFETCH(int, edited);
    QFETCH(int, slot);
    Fixture f;
    if (!file.isEmpty())
        f.store(file);
    Toolbar &toolbar = f.start();
    // The checked button is compared in the rows without an edit; slot 3, for example, means
    // preset index 2, and slot 0 means no button.
    if (edited < 0) {
        QCOMPARE(toolbar.color_group->checkedButton(), slot ? f.preset(slot - 1) : nullptr);
    } else {
        FakePicker picker;
        picker.answer = QColor("#123456");
        picker.install(toolbar);
        emit f.preset(edited)->customContextMenuRequested(QPoint(5, 5));
    }
    QCOMPARE(toolbar.current_color_slot(), slot);
    // The toolbar and the actions' state must name the same slot, also after an edit that did not
    // go through a colour trigger.
    QCOMPARE(f.actions.state.now().color_slot, slot);
}

QTEST_MAIN(TestToolbarPresets)
#include "tst_toolbarpresets.moc"
