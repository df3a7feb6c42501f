/*
 * Keeps one process-wide timing record, replaced whole by SetUsbTiming.
 */
#include "setup/install/discovery/usbtiming.h"

namespace {

UsbTiming gUsbTiming;

}  // namespace

const UsbTiming& CurrentUsbTiming() { return gUsbTiming; }

void SetUsbTiming(const UsbTiming& timing) { gUsbTiming = timing; }
