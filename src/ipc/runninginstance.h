#pragma once

class InstanceClaim;

// When another instance holds the claim: asks it to show its overlay, prints
// the notice and returns true; the caller then ends with 0.
bool defer_to_running(InstanceClaim &claim);
