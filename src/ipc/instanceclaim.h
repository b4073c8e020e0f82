#pragma once

class Actions;

// One running program per session. The first start claims the instance;
// a later one finds the claim taken, asks the running program to show its
// overlay and ends without a window. How the claim is made depends on the
// session (the bus name, an X11 selection, or nothing); it is chosen once
// (PlatformLoader), after the application object exists and before any
// window is shown.
class InstanceClaim
{
public:
    virtual ~InstanceClaim() = default;

    // Called by the instance that holds the claim once its overlay exists:
    // answers later starts through the actions' show_overlay, and offers the
    // actions where it can.
    virtual void serve(Actions &actions) = 0;

    virtual bool already_running() const = 0;
    virtual void ask_running_to_show() = 0;
};
