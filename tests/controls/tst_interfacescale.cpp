// The interface scale's rule for style sheets: pixel values scaled, halves
// rounded to even, at least one pixel, other numbers untouched.

#include "controls/interfacescale.h"

#include <QtTest>

class TestInterfaceScale : public QObject
{
    Q_OBJECT

private slots:
    void scaled_style_data();
    void scaled_style();
};

// At 100 % the factor is 1.35, so 10px becomes 13.5 and goes to the even 14. At 200 % it is 2.7,
// and 15px becomes 40.5 and goes down to 40. The 1.5px entry shows that a decimal is read whole:
// 1.5 × 2.7 = 4.05 gives 4px. In "3 px" the space keeps the number from counting as a pixel value.
void TestInterfaceScale::scaled_style_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("scaled");
    QTest::newRow("100 %")
        << 100 << "a: 1px; b: 2px; c: 4px; d: 9px; e: 10px; f: 12px; g: 15px; h: 34px;"
        << "a: 1px; b: 3px; c: 5px; d: 12px; e: 14px; f: 16px; g: 20px; h: 46px;";
    QTest::newRow("50 % keeps at least one pixel") << 50 << "1px 2px 9px 15px 20px 34px"
                                                   << "1px 1px 6px 10px 14px 23px";
    QTest::newRow("200 % rounds the tie to even") << 200 << "15px 34px 1.5px"
                                                  << "40px 92px 4px";
    QTest::newRow("numbers without px stay")
        << 100 << "padding: 0; background: rgba(255,255,255,0.12); margin: 3 px;"
        << "padding: 0; background: rgba(255,255,255,0.12); margin: 3 px;";
}

void TestInterfaceScale::scaled_style()
{
    QFETCH(int, zoom);
    QFETCH(QString, sheet);
    QFETCH(QString, scaled);
    // The leading :: is needed because the test slot of the same name hides the free function
    // here.
    QCOMPARE(::scaled_style(sheet, ui_scale_at(zoom)), scaled);
}

QTEST_MAIN(TestInterfaceScale)
#include "tst_interfacescale.moc"
