#pragma once

class QWidget;

// The toolkit tracks which widget the pointer is over from the pointer's
// events to the window. A menu or dialog that took the pointer and closed
// away from where it opened leaves that record behind, and the widget under
// the pointer then keeps its hover look until the pointer crosses it again.
// This ends the hover of every widget in `root` (itself included) that the
// pointer is no longer over.
void forget_stale_hover(QWidget *root);
