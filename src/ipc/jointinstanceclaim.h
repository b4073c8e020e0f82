#pragma once

#include "ipc/instanceclaim.h"

#include <memory>
#include <vector>

// Several claims made together, such as the bus name and the X11 display:
// another instance that holds any of them is running, whichever bus it is on,
// and each claim held by another instance is asked to show its overlay.
class JointInstanceClaim : public InstanceClaim
{
public:
    explicit JointInstanceClaim(std::vector<std::unique_ptr<InstanceClaim>> claims);

    void serve(Actions &actions) override;
    bool already_running() const override;
    void ask_running_to_show() override;

private:
    std::vector<std::unique_ptr<InstanceClaim>> claims;
};
