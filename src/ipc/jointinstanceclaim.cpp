/*
 * Treats several claims as one by passing each call on to the claims it owns, in list order.
 */
#include "ipc/jointinstanceclaim.h"

JointInstanceClaim::JointInstanceClaim(std::vector<std::unique_ptr<InstanceClaim>> claims_)
    : claims(std::move(claims_))
{}

void JointInstanceClaim::serve(Actions &actions)
{
    for (const auto &claim : claims)
        claim->serve(actions);
}

bool JointInstanceClaim::already_running() const
{
    for (const auto &claim : claims) {
        if (claim->already_running())
            return true;
    }
    return false;
}

void JointInstanceClaim::ask_running_to_show()
{
    for (const auto &claim : claims) {
        // Claims that found no other instance are skipped, as they have nobody to ask.
        if (claim->already_running())
            claim->ask_running_to_show();
    }
}
