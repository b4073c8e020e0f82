#pragma once

#include <memory>

#include "platform/platformchoice.h"

class Actions;

// One running program per session. The first start claims the instance;
// a later one finds the claim taken, asks the running program to show its
// overlay and ends without a window. How the claim is made depends on the
// session (the bus name, an X11 selection, or nothing); it is chosen once.
class InstanceClaim
{
public:
    virtual ~InstanceClaim() = default;

    // Claims the instance in the way the session allows. Call after the
    // application object exists and before any window is shown.
    static std::unique_ptr<InstanceClaim> create(Platform platform);

    // When another instance holds the claim: asks it to show its overlay,
    // prints the notice and returns true; the caller then ends with 0.
    bool defer_to_running();

    // Called by the instance that holds the claim once its overlay exists:
    // answers later starts through the actions' show_overlay, and offers the
    // actions where it can.
    virtual void serve(Actions &actions) = 0;

    virtual bool already_running() const = 0;
    virtual void ask_running_to_show() = 0;
};
