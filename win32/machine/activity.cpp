/*
 * Keeps one process-wide record sorted by tick, guarded by a mutex; an atomic flag turns recording
 * on and off and is read without the lock. Starting empties the record, and readers get a copy.
 */
#include "machine/activity.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "machine/machine.h"

namespace w32 {
namespace {

std::mutex gLock;
std::atomic<bool> gRecording{false};
std::vector<ActivityEntry> gEntries;

}  // namespace

void StartActivityRecord() {
    std::lock_guard lock(gLock);
    gEntries.clear();
    gRecording = true;
}

void StopActivityRecord() { gRecording = false; }

bool IsRecordingActivity() { return gRecording; }

std::vector<ActivityEntry> ActivityRecord() {
    std::lock_guard lock(gLock);
    return gEntries;
}

void RecordActivity(std::string what) {
    // Checked before the machine clock is read, so nothing touches the machine while recording is
    // off.
    if (!gRecording) return;
    RecordActivityAt(Machine::Current().TheClock().TickCount(), std::move(what));
}

void RecordActivityAt(ULONGLONG tick, std::string what) {
    if (!gRecording) return;
    std::lock_guard lock(gLock);
    // upper_bound finds the first entry with a later tick: into ticks 3, 5, 7 a new tick-5 entry
    // goes after the old 5, so entries of one tick keep the order they were made.
    auto at = std::upper_bound(gEntries.begin(), gEntries.end(), tick,
                               [](ULONGLONG t, const ActivityEntry& entry) { return t < entry.tick; });
    gEntries.insert(at, ActivityEntry{tick, std::move(what)});
}

}  // namespace w32
