/*
 * Arranges items in rows through one routine, _arrange, which both measures and places. The size
 * hint runs it on a rectangle of available_width without moving anything; setGeometry runs it on
 * the real rectangle with apply set. A row is collected first and placed once it is complete,
 * because an item's vertical position depends on the tallest item in its row.
 */
#include "controls/flowlayout.h"

#include <QWidgetItem>

#include <algorithm>
#include <vector>

namespace {

struct RowEntry
{
    QLayoutItem *item;
    int x;
    QSize size;
};

// Centres every entry vertically in the row; an odd surplus loses its half pixel.
void place_row(const std::vector<RowEntry> &row, int y, int row_height)
{
    for (const RowEntry &entry : row) {
        // A 20-pixel item in a 35-pixel row starts 15 / 2 = 7 pixels below the row's top.
        const int top = y + (row_height - entry.size.height()) / 2;
        entry.item->setGeometry(QRect(QPoint(entry.x, top), entry.size));
    }
}

} // namespace

FlowLayout::FlowLayout(QWidget *parent)
    : QLayout(parent)
{}

FlowLayout::~FlowLayout()
{
    // The layout owns its items; takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    items.append(item);
}

void FlowLayout::addWidget(QWidget *widget, int stretch, Qt::Alignment alignment)
{
    Q_UNUSED(stretch);
    // Must come before the item is stored, since it takes the widget out of a layout that already
    // manages it.
    addChildWidget(widget);
    auto *item = new QWidgetItem(widget);
    item->setAlignment(alignment);
    addItem(item);
}

int FlowLayout::count() const
{
    return items.size();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.at(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.takeAt(index);
}

QSize FlowLayout::sizeHint() const
{
    // The height of 10000 does not affect the result: _arrange reads only the position and the
    // right edge.
    return _arrange(QRect(0, 0, available_width, 10000));
}

QSize FlowLayout::minimumSize() const
{
    return sizeHint();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    _arrange(rect, true);
}

QSize FlowLayout::_arrange(const QRect &rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const int gap = spacing();
    const int left = rect.x() + margins.left();
    const int top = rect.y() + margins.top();
    // rect.right() is inclusive, so the first column beyond the usable area is one further.
    const int right_bound = rect.right() - margins.right() + 1;

    int x = left;
    int y = top;
    int row_height = 0;
    int used_width = 0;
    std::vector<RowEntry> row;

    for (QLayoutItem *item : items) {
        const QSize size = item->sizeHint().expandedTo(item->minimumSize());
        // The first item of a row does not wrap, so one wider than the row stays at the left edge
        // instead of leaving an empty row above it.
        if (x > left && x + size.width() > right_bound) {
            if (apply)
                place_row(row, y, row_height);
            row.clear();
            y += row_height + gap;
            x = left;
            row_height = 0;
        }
        row.push_back({item, x, size});
        used_width = std::max(used_width, x - left + size.width());
        x += size.width() + gap;
        row_height = std::max(row_height, size.height());
    }
    // No further item follows to complete the last row, so it is placed here.
    if (apply)
        place_row(row, y, row_height);

    // y already includes the top margin, so only the bottom one is added.
    return QSize(used_width + margins.left() + margins.right(),
                 y - rect.y() + row_height + margins.bottom());
}
