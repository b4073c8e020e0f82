#pragma once

// The pointer's shape over the canvas, which shows the tool in hand.

#include "common/tools.h"

#include <QCursor>

// In drawing mode a cross for the tools that draw shapes, an I-beam for
// text and a red dot for the laser; in click-through mode an ordinary arrow.
QCursor tool_cursor(Tool tool, bool click_through);
