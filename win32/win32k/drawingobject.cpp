// The drawing objects alive now. The engine makes each for one driver call
// and lets it go when the call returns; the engine services look an object
// up here before they read past its public members. The set holds at most
// the objects of the calls under way, so it does not grow over a job.
#include <algorithm>
#include <functional>
#include <vector>

#include "win32k/ddiobj.h"

namespace w32 {

namespace {

// In address order: a handful of objects per call under way, and the font
// objects of the devices, looked up by bisection; kept in one block that is
// reused, so that making and dropping an object allocates nothing.
std::vector<const void*>& Live() {
    static std::vector<const void*> live;
    return live;
}

}  // namespace

void RegisterDrawingObject(const void* object) {
    std::lock_guard lock(EngineLock());
    std::vector<const void*>& live = Live();
    const auto at = std::lower_bound(live.begin(), live.end(), object, std::less<const void*>());
    if (at == live.end() || *at != object) live.insert(at, object);
}

void UnregisterDrawingObject(const void* object) {
    std::lock_guard lock(EngineLock());
    std::vector<const void*>& live = Live();
    const auto at = std::lower_bound(live.begin(), live.end(), object, std::less<const void*>());
    if (at != live.end() && *at == object) live.erase(at);
}

bool IsDrawingObject(const void* object) {
    std::lock_guard lock(EngineLock());
    const std::vector<const void*>& live = Live();
    return object && std::binary_search(live.begin(), live.end(), object, std::less<const void*>());
}

}  // namespace w32
