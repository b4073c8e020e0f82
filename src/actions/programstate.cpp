/*
 * Holds the latest reported values and announces only real differences.
 */
#include "actions/programstate.h"

bool ProgramState::Values::operator==(const Values &other) const
{
    return tool == other.tool && color_slot == other.color_slot && width == other.width &&
           click_through == other.click_through && visible == other.visible && fade == other.fade &&
           board == other.board;
}

void ProgramState::update(const Values &latest)
{
    if (latest == values)
        return;
    // Stored before the signal, so directly connected slots read the new values from now().
    values = latest;
    emit changed();
}
