#pragma once

#include "ipc/instanceclaim.h"

// Where the session offers no way to find another instance: every start runs.
class NullInstanceClaim final : public InstanceClaim
{
public:
    void serve(Actions &actions) override;
    bool already_running() const override;
    void ask_running_to_show() override;
};
