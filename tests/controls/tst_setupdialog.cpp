// The setup dialog as the toolbar's setup button opens it: fields, sizes,
// title and placement, the contact card, and what accepting applies.

#include "actions/actions.h"
#include "annotation/canvas.h"
#include "controls/setupdialog.h"
#include "controls/toolbar.h"
#include "hotkeys/hotkeysetup.h"
#include "modaldialog.h"
#include "shell/overlay.h"
#include "toolbarfixture.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <thread>

// QMargins is not a type the test table knows by itself; the two margin columns need this.
Q_DECLARE_METATYPE(QMargins)

namespace {

using Fixture = ToolbarFixture;

// Finds a field by object name at any depth below the dialog; null if there is none.
QSpinBox *field(QWidget *dialog, const char *name)
{
    return dialog->findChild<QSpinBox *>(QString::fromLatin1(name));
}

// The four fields in the order zoom, width, radius, fade.
QVector<int> field_values(QWidget *dialog)
{
    QVector<int> values;
    for (const char *name : {"setup_zoom", "setup_width", "setup_radius", "setup_fade"}) {
        QSpinBox *box = field(dialog, name);
        // A missing field shows up as -1, which lies below the minimum of all four fields, so the
        // comparison fails instead of the test crashing.
        values.append(box ? box->value() : -1);
    }
    return values;
}

// Fills the fields from the front, in the order of field_values. A shorter list leaves the rest
// alone: {200} sets just the zoom, an empty list nothing. Takes at most four values.
void set_fields(QWidget *dialog, const QVector<int> &values)
{
    const char *names[] = {"setup_zoom", "setup_width", "setup_radius", "setup_fade"};
    for (int i = 0; i < values.size(); ++i)
        field(dialog, names[i])->setValue(values[i]);
}

// Builds the exact text expected from the dialog's styleSheet(), compared character by character,
// so a change of spacing or order there must be repeated here. The font size fills %1 in three
// places.
QString dialog_sheet(int size, int padding, int radius, int button_vertical, int button_horizontal)
{
    return QStringLiteral("QDialog { background: #1c1c1e; }"
                          "QLabel, QCheckBox { color: #eaeaea; font-size: %1px; }"
                          "QSpinBox { font-size: %1px; padding: %2px; }"
                          "QPushButton { background: #4f8cff; color: white; border: none; "
                          "border-radius: %3px; padding: %4px %5px; font-size: %1px; }")
        .arg(size)
        .arg(padding)
        .arg(radius)
        .arg(button_vertical)
        .arg(button_horizontal);
}

// The counterpart for the contact card. The selector uses the frame's object name, the same name
// by which the tests look it up.
QString card_sheet(int border, int radius, int size)
{
    return QStringLiteral("QFrame#contact_card { background: #28282c; border: %1px solid #3a3a40; "
                          "border-radius: %2px; }"
                          "QLabel { color: #dedee3; font-size: %3px; border: none; "
                          "background: transparent; }")
        .arg(border)
        .arg(radius)
        .arg(size);
}

} // namespace

// Nearly every test has the same shape. Clicking setup_btn does not return until the dialog is
// closed, so when_open has to be called before it, and its function both inspects and closes the
// dialog. What it sees goes into locals declared outside and is compared after the click, because
// a failing QCOMPARE inside the function would leave just that function, not the test.
class TestSetupDialog : public QObject
{
    Q_OBJECT

private slots:
    void setup_fields_start_from_current_values();
    void setup_reset_zoom_then_cancel_changes_nothing();
    void setup_accept_writes_every_field_data();
    void setup_accept_writes_every_field();
    void setup_too_large_zoom_is_stored_lowered();
    void setup_sizes_follow_the_zoom_data();
    void setup_sizes_follow_the_zoom();
    void setup_title_flags_and_placement();
    void contact_card_cells();
    void changes_while_setup_is_open_data();
    void changes_while_setup_is_open();
    void spin_boxes_show_their_arrows_data();
    void spin_boxes_show_their_arrows();
};

void TestSetupDialog::setup_fields_start_from_current_values()
{
    Fixture f;
    f.store("ui_zoom=120\nwidth=7\nradius=30\nfade=9\n");
    Toolbar &toolbar = f.start();
    // A fraction of a second is cut off, not rounded: the field must show 9, where rounding would
    // give 10.
    f.canvas().fade_seconds = 9.7;

    QVector<int> first;
    QStringList suffixes;
    QVector<int> ranges;
    QString width_tooltip;
    // Turns null when the dialog is destroyed, which lets the test see that it does not linger
    // after closing.
    QPointer<QDialog> first_dialog;
    when_open([&](QDialog *dialog) {
        first_dialog = dialog;
        first = field_values(dialog);
        for (const char *name : {"setup_zoom", "setup_width", "setup_radius", "setup_fade"}) {
            QSpinBox *box = field(dialog, name);
            suffixes << box->suffix();
            ranges << box->minimum() << box->maximum() << box->singleStep();
        }
        width_tooltip = field(dialog, "setup_width")->toolTip();
        click(dialog, "Abbrechen");
    });
    toolbar.setup_btn->click();
    QCOMPARE(first, (QVector<int>{120, 7, 30, 9}));
    QCOMPARE(suffixes, (QStringList{" %", " px", " px", " s"}));
    // Three numbers a field: minimum, maximum, step. Zoom runs from 50 to 200 by 10, width from 2
    // to 12, radius from 0 to 60 and fade from 1 to 15, each by 1.
    QCOMPARE(ranges, (QVector<int>{50, 200, 10, 2, 12, 1, 0, 60, 1, 1, 15, 1}));
    QCOMPARE(width_tooltip, QStringLiteral("Rahmenbreite und Strichstärke der Zeichenwerkzeuge"));

    // Deferred deletions normally wait for the event loop; this delivers them at once, so the
    // closed dialog must be gone by the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first_dialog.isNull());

    // The next opening is a new dialog that shows the values of that moment.
    toolbar.trigger_width_increase();
    QVector<int> second;
    // A when_open serves one dialog and then stops its timer, so the second opening needs its own.
    when_open([&](QDialog *dialog) {
        second = field_values(dialog);
        click(dialog, "Abbrechen");
    });
    toolbar.setup_btn->click();
    // Width went from 7 to 8 by the one step; the other three are as before.
    QCOMPARE(second, (QVector<int>{120, 8, 30, 9}));
}

void TestSetupDialog::setup_reset_zoom_then_cancel_changes_nothing()
{
    Fixture f;
    f.store("ui_zoom=150\nwidth=5\n");
    // Read before the start, so the comparison at the end also covers anything written while
    // starting.
    const QByteArray before = f.file_bytes();
    Toolbar &toolbar = f.start();

    int zoom_after_reset = 0;
    bool open_after_reset = false;
    when_open([&](QDialog *dialog) {
        // The reset button changes the zoom field alone and leaves the dialog open; nothing is
        // applied until the user accepts.
        click(dialog, "Zoom: 100 %");
        zoom_after_reset = field(dialog, "setup_zoom")->value();
        open_after_reset = dialog->isVisible();
        click(dialog, "Abbrechen");
    });
    toolbar.setup_btn->click();
    QCOMPARE(zoom_after_reset, 100);
    QVERIFY(open_after_reset);
    QCOMPARE(toolbar.zoom_percent, 150);
    // 2.025 for the stored 150 %; had the reset to 100 % leaked through the cancel, it would be
    // 1.35.
    QCOMPARE(toolbar.ui_scale, 1.35 * 150 / 100);
    QCOMPARE(f.canvas().current_width, 5);
    // file_bytes waits for pending writes first, so a late write would be noticed too.
    QCOMPARE(f.file_bytes(), before);
}

void TestSetupDialog::setup_accept_writes_every_field_data()
{
    QTest::addColumn<QVector<int>>("entered");
    QTest::addColumn<QVector<int>>("applied");

    // Nothing is entered and no settings are stored beforehand, so the applied values are the
    // defaults. A key that accepting left out would read back as 0 and fail against 100, 4, 12 or
    // 5.
    QTest::newRow("unchanged fields are written too")
        << QVector<int>() << QVector<int>{100, 4, 12, 5};
    // Radius 0 and fade 15 are the ends of their ranges and must be taken as entered.
    QTest::newRow("changed fields") << QVector<int>{130, 9, 0, 15} << QVector<int>{130, 9, 0, 15};
}

void TestSetupDialog::setup_accept_writes_every_field()
{
    QFETCH(QVector<int>, entered);
    QFETCH(QVector<int>, applied);
    Fixture f;
    Toolbar &toolbar = f.start();
    // Moves the toolbar off its home, so that the position check at the end can tell whether
    // accepting put it back.
    toolbar.move(300, 400);

    when_open([&](QDialog *dialog) {
        set_fields(dialog, entered);
        click(dialog, "Übernehmen");
    });
    toolbar.setup_btn->click();

    QCOMPARE(toolbar.zoom_percent, applied[0]);
    QCOMPARE(f.canvas().current_width, applied[1]);
    QCOMPARE(f.canvas().current_radius, applied[2]);
    // fade_seconds holds fractions, while the field gives whole seconds.
    QCOMPARE(f.canvas().fade_seconds, double(applied[3]));
    QCOMPARE(f.stored("ui_zoom").toInt(), applied[0]);
    QCOMPARE(f.stored("width").toInt(), applied[1]);
    QCOMPARE(f.stored("radius").toInt(), applied[2]);
    QCOMPARE(f.stored("fade").toInt(), applied[3]);
    // Placed at home again, though it was dragged away.
    QCOMPARE(toolbar.pos(),
             Overlay::toolbar_home(f.available, f.overlay->geometry().topLeft(), toolbar.width()));
}

void TestSetupDialog::setup_too_large_zoom_is_stored_lowered()
{
    Fixture f;
    // A very low screen: the toolbar may be at most 160 - 32 = 128 high, which 100 % meets and 200
    // % does not.
    f.screen = QRect(0, 0, 1920, 180);
    f.available = QRect(0, 0, 1920, 160);
    Toolbar &toolbar = f.start();
    QCOMPARE(toolbar.zoom_percent, 100);

    when_open([&](QDialog *dialog) {
        // 200 is the field's own maximum, so the dialog lets it through and the lowering happens
        // when it is applied.
        set_fields(dialog, {200});
        click(dialog, "Übernehmen");
    });
    toolbar.setup_btn->click();
    QVERIFY2(toolbar.zoom_percent < 200, "200 % must not fit this screen");
    QVERIFY(toolbar.zoom_percent >= 100);
    QVERIFY(toolbar.height() <= f.available.height() - 32);
    // The file gets the zoom in use, not the 200 that was entered.
    QCOMPARE(f.stored("ui_zoom").toInt(), toolbar.zoom_percent);
}

void TestSetupDialog::setup_sizes_follow_the_zoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QMargins>("box_margins");
    QTest::addColumn<int>("box_spacing");
    // The QSize columns hold a pair of spacings, horizontal then vertical, not an extent.
    QTest::addColumn<QSize>("form_spacing");
    QTest::addColumn<QMargins>("card_margins");
    QTest::addColumn<QSize>("card_spacing");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("card");

    // Halves go to the even neighbour: 40.5 becomes 40 and 13.5 becomes 14. Sizes are also not
    // scaled from the rounded 100 % figures: the form's vertical spacing of 14 would give 21 at
    // 150 %, yet 20 is expected, and its horizontal 32 would give 48 instead of 49. Rounding
    // earlier or in another way breaks these rows.
    QTest::newRow("100 %") << 100 << QMargins(27, 27, 27, 27) << 24 << QSize(32, 14)
                           << QMargins(22, 19, 22, 19) << QSize(43, 8)
                           << dialog_sheet(16, 5, 8, 8, 22) << card_sheet(1, 14, 16);
    QTest::newRow("150 %, 40.5 rounds to 40")
        << 150 << QMargins(40, 40, 40, 40) << 36 << QSize(49, 20) << QMargins(32, 28, 32, 28)
        << QSize(65, 12) << dialog_sheet(24, 8, 12, 12, 32) << card_sheet(2, 20, 24);
    QTest::newRow("50 %, 13.5 rounds to 14")
        << 50 << QMargins(14, 14, 14, 14) << 12 << QSize(16, 7) << QMargins(11, 9, 11, 9)
        << QSize(22, 4) << dialog_sheet(8, 3, 4, 4, 11) << card_sheet(1, 7, 8);
}

void TestSetupDialog::setup_sizes_follow_the_zoom()
{
    QFETCH(int, zoom);
    QFETCH(QMargins, box_margins);
    QFETCH(int, box_spacing);
    QFETCH(QSize, form_spacing);
    QFETCH(QMargins, card_margins);
    QFETCH(QSize, card_spacing);
    QFETCH(QString, sheet);
    QFETCH(QString, card);
    Fixture f;
    f.store(QByteArray("ui_zoom=") + QByteArray::number(zoom) + "\n");
    Toolbar &toolbar = f.start();

    QMargins seen_box_margins, seen_card_margins;
    // -1 cannot be mistaken for a spacing that was read, and a default QSize is likewise -1 by -1.
    int seen_box_spacing = -1;
    QSize seen_form_spacing, seen_card_spacing;
    QString seen_sheet, seen_card;
    when_open([&](QDialog *dialog) {
        auto *box = qobject_cast<QVBoxLayout *>(dialog->layout());
        auto *form = dialog->findChild<QFormLayout *>();
        auto *frame = dialog->findChild<QFrame *>(QStringLiteral("contact_card"));
        // Guards the pointers used below. On failure it leaves just this function, and when_open
        // then closes the dialog.
        QVERIFY(box && form && frame);
        auto *grid = qobject_cast<QGridLayout *>(frame->layout());
        QVERIFY(grid);
        seen_box_margins = box->contentsMargins();
        seen_box_spacing = box->spacing();
        seen_form_spacing = QSize(form->horizontalSpacing(), form->verticalSpacing());
        seen_card_margins = grid->contentsMargins();
        seen_card_spacing = QSize(grid->horizontalSpacing(), grid->verticalSpacing());
        seen_sheet = dialog->styleSheet();
        seen_card = frame->styleSheet();
        click(dialog, "Abbrechen");
    });
    toolbar.setup_btn->click();
    QCOMPARE(seen_box_margins, box_margins);
    QCOMPARE(seen_box_spacing, box_spacing);
    QCOMPARE(seen_form_spacing, form_spacing);
    QCOMPARE(seen_card_margins, card_margins);
    QCOMPARE(seen_card_spacing, card_spacing);
    QCOMPARE(seen_sheet, sheet);
    QCOMPARE(seen_card, card);
}

void TestSetupDialog::setup_title_flags_and_placement()
{
    Fixture f;
    f.screen = QRect(0, 0, 1800, 1000);
    // Chosen so that the two centres differ: the screen's is (899, 499), the available area's
    // (899, 509). A dialog centred on the screen would give an offset of (0, -10).
    f.available = QRect(100, 60, 1600, 900);
    Toolbar &toolbar = f.start();

    bool modal = false;
    QString title;
    Qt::WindowFlags flags;
    QWidget *parent = nullptr;
    QPoint offset; // of the dialog's own rectangle's centre from the available area's
    QStringList order;
    QList<QDialogButtonBox::ButtonRole> roles;
    when_open([&](QDialog *dialog) {
        // Has to be asked while the dialog runs; after the click there is no modal widget left to
        // compare.
        modal = QApplication::activeModalWidget() == dialog;
        title = dialog->windowTitle();
        flags = dialog->windowFlags();
        parent = dialog->parentWidget();
        // The window frame starts where the dialog was moved to; its size is
        // what the centring saw, the client size, on this platform.
        offset = dialog->pos() + dialog->rect().center() - f.available.center();
        QLayout *box = dialog->layout();
        // Records the class of each entry from top to bottom. An entry is either a nested layout
        // or a widget, so a spacer has no place in this box.
        for (int i = 0; i < box->count(); ++i) {
            QLayoutItem *item = box->itemAt(i);
            order << (item->layout() ? item->layout()->metaObject()->className()
                                     : item->widget()->metaObject()->className());
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        // Looks the roles up by button text, in the order of the expected list. A text without a
        // button would give InvalidRole and fail the comparison.
        for (const QString text : {"Zoom: 100 %", "Übernehmen", "Abbrechen"})
            roles << buttons->buttonRole(button(dialog, text));
        click(dialog, "Abbrechen");
    });
    toolbar.setup_btn->click();
    QVERIFY(modal);
    QCOMPARE(title, QStringLiteral("Vellimark 1.2.1 \u2013 Setup"));
    // The toolkit adds its usual decoration hints when the window is created.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(parent, &toolbar);
    QCOMPARE(offset, QPoint(0, 0));
    QCOMPARE(order, (QStringList{"QFormLayout", "QFrame", "QDialogButtonBox"}));
    QCOMPARE(roles, (QList<QDialogButtonBox::ButtonRole>{QDialogButtonBox::ResetRole,
                                                         QDialogButtonBox::AcceptRole,
                                                         QDialogButtonBox::RejectRole}));
}

void TestSetupDialog::contact_card_cells()
{
    // Built directly, without a toolbar and without being shown: the card's structure can be read
    // from the layout alone, so when_open is not needed.
    SetupDialog dialog(nullptr, {100, 4, 12, 5}, BASE_UI_SCALE);
    auto *card = dialog.findChild<QFrame *>(QStringLiteral("contact_card"));
    QVERIFY(card);
    QCOMPARE(card->parentWidget(), &dialog);
    auto *grid = qobject_cast<QGridLayout *>(card->layout());
    QVERIFY(grid);
    QCOMPARE(card->findChildren<QLabel *>().size(), 5);
    // Three rows of two columns hold five labels; the cell at the lower right stays empty.
    QVERIFY(!grid->itemAtPosition(2, 1));
    // The first column takes any spare width, the second stays as wide as its content.
    QCOMPARE(grid->columnStretch(0), 1);
    QCOMPARE(grid->columnStretch(1), 0);

    // Null for an empty cell and also for one that holds something other than a label.
    auto label = [grid](int row, int column) {
        QLayoutItem *item = grid->itemAtPosition(row, column);
        return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    };
    // The first entry names the pair type; the others take it over from there.
    for (auto cell : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}})
        QVERIFY(label(cell.first, cell.second) &&
                !label(cell.first, cell.second)->text().isEmpty());
    QVERIFY(label(0, 0)->text().startsWith("<b>"));
    // As plain text, any markup characters in this label are shown as they are.
    QCOMPARE(label(0, 1)->textFormat(), Qt::PlainText);

    QLabel *mail = label(1, 1);
    // \1 repeats what the first group caught, so the visible text must be the same address that
    // the link opens.
    const QRegularExpression link(QStringLiteral(
        "^<a href=\"mailto:([^\"]+)\" style=\"color:#82b1ff; text-decoration:none;\">\\1</a>$"));
    const QRegularExpressionMatch match = link.match(mail->text());
    QVERIFY2(match.hasMatch(), qPrintable(mail->text()));
    QVERIFY(match.captured(1).contains('@'));
    // With this set, the label passes a clicked link to the desktop itself, and no handler has to
    // be connected.
    QVERIFY(mail->openExternalLinks());
}

void TestSetupDialog::changes_while_setup_is_open_data()
{
    // 0 means that the user enters nothing; the width field starts at 2, so 0 is never a real
    // entry.
    QTest::addColumn<int>("entered_width");
    QTest::addColumn<int>("applied_width");

    // The width starts at 4, and the two steps made while the dialog is open bring it to 6.
    QTest::newRow("a field left alone keeps the steps made meanwhile") << 0 << 6;
    QTest::newRow("a field the user set wins over them") << 9 << 9;
    // What counts is the value on accepting against the one at opening: 4 equals 4, so the field
    // is taken as left alone and the 6 stays.
    QTest::newRow("set back to its starting value, it is left alone") << 4 << 6;
}

void TestSetupDialog::changes_while_setup_is_open()
{
    QFETCH(int, entered_width);
    QFETCH(int, applied_width);
    Fixture f;
    Toolbar &toolbar = f.start();
    Actions &bridge = f.actions;
    QCOMPARE(f.canvas().current_width, 4);

    bool stepped_while_open = false;
    when_open([&](QDialog *dialog) {
        if (entered_width)
            field(dialog, "setup_width")->setValue(entered_width);
        // As the hotkey facility does: emit from a thread of its own.
        std::thread facility([&bridge] {
            emit bridge.width_increase();
            emit bridge.width_increase();
        });
        // Ends the emitting thread, which does not mean that the steps have been carried out; the
        // wait below processes events until they have.
        facility.join();
        // 4 plus two steps is 6. Waiting for it in the file, before Return is pressed, proves that
        // the steps took effect and were stored while the dialog was still open.
        stepped_while_open = QTest::qWaitFor([&] { return f.stored("width").toInt() == 6; });
        // Return stands for accepting, by way of the dialog's default button.
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    toolbar.setup_btn->click();
    QVERIFY(stepped_while_open);
    QCOMPARE(f.canvas().current_width, applied_width);
    QCOMPARE(f.stored("width").toInt(), applied_width);
    // The other fields, left alone, are written as they are.
    QCOMPARE(f.stored("radius").toInt(), 12);
    // No settings were stored beforehand, so radius and zoom can be read back because they were
    // written along with the width.
    QCOMPARE(f.stored("ui_zoom").toInt(), 100);
}

void TestSetupDialog::spin_boxes_show_their_arrows_data()
{
    QTest::addColumn<QByteArray>("file");
    // An empty entry means that no settings file is made and the toolbar starts with its defaults.
    QTest::newRow("at 100 %") << QByteArray();
    QTest::newRow("at 150 %") << QByteArray("ui_zoom=150\n");
}

// Light pixels in both step buttons at the field's right end, where no digit is.
void TestSetupDialog::spin_boxes_show_their_arrows()
{
    QFETCH(QByteArray, file);
    Fixture f;
    if (!file.isEmpty())
        f.store(file);
    Toolbar &toolbar = f.start();
    QStringList missing;
    when_open([&](QDialog *dialog) {
        // Draws the dialog with its style sheet and children into an image, so the check covers
        // what the user sees and not just the settings behind it.
        const QImage shown = dialog->grab().toImage();
        const QList<QSpinBox *> boxes = dialog->findChildren<QSpinBox *>();
        // Without this, a dialog with no spin boxes would skip the loop, leave `missing` empty and
        // pass.
        QCOMPARE(boxes.size(), 4);
        for (QSpinBox *box : boxes) {
            // Cuts out one field; mapTo turns its upper left corner into the dialog's coordinates,
            // as it may sit inside nested widgets.
            const QImage image = shown.copy(QRect(box->mapTo(dialog, QPoint()), box->size()));
            int up = 0;
            int down = 0;
            for (int y = 0; y < image.height(); ++y) {
                // Looks at the last tenth of the width: for a field 100 pixels wide, columns 90 to
                // 99.
                for (int x = image.width() * 9 / 10; x < image.width(); ++x) {
                    // Lightness runs from 0 to 255. A light pixel in the upper half counts for the
                    // up arrow, one in the lower half for the down arrow: at a height of 40, rows
                    // 0 to 19 and 20 to 39.
                    if (image.pixelColor(x, y).lightness() > 170)
                        ++(y < image.height() / 2 ? up : down);
                }
            }
            // A few stray pixels are not an arrow, so each half needs at least four. Fields that
            // fall short are collected with their counts, and one run names them all.
            if (up < 4 || down < 4)
                missing << QStringLiteral("%1 (%2 up, %3 down)")
                               .arg(box->objectName())
                               .arg(up)
                               .arg(down);
        }
        dialog->reject();
    });
    toolbar.setup_btn->click();
    QVERIFY2(missing.isEmpty(), qPrintable("no arrows: " + missing.join(", ")));
}

// Widgets need a QApplication, which this main creates, unlike the guiless one.
QTEST_MAIN(TestSetupDialog)
#include "tst_setupdialog.moc"
