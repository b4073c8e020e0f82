#pragma once

#include <QLayout>
#include <QList>

// Places its items left to right and starts a new row when the next item
// would cross the right edge. The size hint wraps at `available_width`, set
// from outside, not at the widget's current width.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    int available_width = 1200;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

    // The stretch is accepted so that calls written for box layouts work
    // unchanged; it has no effect here.
    void addWidget(QWidget *widget, int stretch = 0, Qt::Alignment alignment = {});

    // Measures the rows for `rect`; moves the items only when `apply` is set.
    QSize _arrange(const QRect &rect, bool apply = false) const;

private:
    QList<QLayoutItem *> items;
};
