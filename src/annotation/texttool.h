#pragma once

// Text: a press places a text cursor, and typed keys or an input method's
// commits write there. While a text is typed, a press on it goes on typing,
// and one elsewhere finishes it and places the next text there.

#include "annotation/canvastool.h"

class TextTool final : public CanvasTool
{
public:
    void press(Canvas &canvas, const ToolInput &input) override;
    void move(Canvas &, const ToolInput &) override {}
    void release(Canvas &, const QPointF &) override {}

    bool key(Canvas &canvas, const QKeyEvent &event) override;
    bool commit(Canvas &canvas, const QString &text) override;
};
