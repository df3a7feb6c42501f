/*
 * Keeps the one record the searches read, default-built until SetDiscoveryTiming overwrites it.
 */
#include "setup/install/discovery/discoverytiming.h"

namespace {

DiscoveryTiming gDiscoveryTiming;

}  // namespace

const DiscoveryTiming& CurrentDiscoveryTiming() { return gDiscoveryTiming; }

void SetDiscoveryTiming(const DiscoveryTiming& timing) { gDiscoveryTiming = timing; }
