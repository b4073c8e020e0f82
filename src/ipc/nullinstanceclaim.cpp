/*
 * Reports no other instance, so a start is never deferred.
 */
#include "ipc/nullinstanceclaim.h"

void NullInstanceClaim::serve(Actions &) {}

bool NullInstanceClaim::already_running() const
{
    return false;
}

void NullInstanceClaim::ask_running_to_show() {}
