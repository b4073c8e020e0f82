#pragma once

#include "annotation/board.h"

#include <QObject>
#include <QString>

// Where the program's controls stand now, for those that report it without
// knowing the toolbar or the overlay (D-Bus properties). The shell keeps it
// up to date after every change, whatever caused it. Lives on the GUI thread.
class ProgramState : public QObject
{
    Q_OBJECT

public:
    struct Values
    {
        QString tool;
        // The preset of the current colour counted from 1, as the hotkeys'
        // digits; 0 when the colour is none of the presets.
        int color_slot = 0;
        int width = 0;
        bool click_through = false;
        bool visible = false;
        bool fade = false;
        Board board = Board::None;

        bool operator==(const Values &other) const;
        bool operator!=(const Values &other) const { return !(*this == other); }
    };

    const Values &now() const { return values; }

    // Emits changed when anything differs from before.
    void update(const Values &latest);

signals:
    void changed();

private:
    Values values;
};
