#pragma once

// The boards: an opaque backdrop under the shapes, in place of the desktop.

#include <QColor>

enum class Board
{
    None,
    White,
    Black
};

// The colour a board lays under the shapes; transparent without a board.
inline QColor board_color(Board board)
{
    switch (board) {
    case Board::White:
        return QColor(0xff, 0xff, 0xff);
    case Board::Black:
        return QColor(0x1e, 0x1e, 0x1e);
    case Board::None:
        break;
    }
    return QColor(Qt::transparent);
}
