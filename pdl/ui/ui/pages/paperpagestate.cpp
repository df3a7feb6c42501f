// The paper page's shared flags (paperpagestate.h).
#include "ui/ui/pages/paperpagestate.h"

#include <memory>

PaperPageState& PaperPageState::Instance() {
    ThreadPageSlot& slot = ThreadPageTable::Instance().CurrentSlot();
    auto* state = dynamic_cast<PaperPageState*>(slot.paper.get());
    if (!state) {
        auto made = std::make_unique<PaperPageState>();
        state = made.get();
        slot.paper = std::move(made);
    }
    return *state;
}
