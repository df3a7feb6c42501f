// A record of what the machine does, for tests that check the order of a
// program's steps against the machine clock: the services' changes of state
// ("service Spooler stop pending", "service Spooler stopped"), the
// spooler's removals of drivers and monitors and the files deleted, each
// with its outcome ("DeleteFileW C:\Windows\System32\a.dll: 0"), and the
// tick count of the machine clock at which it happened. A pending state
// that runs its time out is noted at the tick it ended, whenever it is
// next looked at, so the record is kept in the order of the ticks.
//
// Nothing is recorded until a test starts the record; it holds what this
// process saw.
#pragma once
#include <string>
#include <vector>

#include "minwindef.h"

namespace w32 {

struct ActivityEntry {
    ULONGLONG tick;
    std::string what;
};

// Empties the record and starts recording.
void StartActivityRecord();
void StopActivityRecord();
bool IsRecordingActivity();
// Everything recorded since the start, by tick (entries of one tick in the
// order they were made).
std::vector<ActivityEntry> ActivityRecord();

// Notes one entry at the machine clock's tick count now, or at an earlier
// tick; nothing while the record is off.
void RecordActivity(std::string what);
void RecordActivityAt(ULONGLONG tick, std::string what);

}  // namespace w32
