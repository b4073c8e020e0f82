// Placing and typing a text.

#include "annotation/texttool.h"

#include "annotation/canvas.h"
#include "annotation/shapepainter.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// Typed text worth keeping: no control characters (Ctrl with a letter, Tab,
// Delete), which would show as boxes.
bool printable(const QString &text)
{
    return !text.isEmpty() && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control;
    });
}

bool backspace(QString &text)
{
    if (text.isEmpty())
        return false;
    // A character beyond the first plane takes two code units.
    text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
    return true;
}

} // namespace

void TextTool::press(Canvas &canvas, const ToolInput &input)
{
    if (canvas.typing()) {
        if (ShapePainter::bounds(*canvas.live_shape).contains(input.pos.toPoint()))
            return;
        canvas.store_text();
    }
    Shape text;
    text.type = Tool::Text;
    text.p0 = input.pos;
    text.color = canvas.current_color;
    text.width = canvas.current_width;
    canvas.live_shape = text;
}

bool TextTool::key(Canvas &canvas, const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Escape) {
        canvas.finish_text(); // repaints what it changed
        return false;
    }
    QString &text = canvas.live_shape->text;
    switch (event.key()) {
    case Qt::Key_Backspace:
        return backspace(text);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        text += QLatin1Char('\n');
        return true;
    default:
        // Ctrl without Alt makes a command, not a character; AltGr may come as Ctrl+Alt.
        if (!printable(event.text()) ||
            (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier)
            return false;
        text += event.text();
        return true;
    }
}

bool TextTool::commit(Canvas &canvas, const QString &text)
{
    if (!printable(text))
        return false;
    canvas.live_shape->text += text;
    return true;
}
