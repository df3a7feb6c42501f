// The paper and quality page's per-thread state, as far as the basic page
// shares it: whether the page lets the media type and the paper source be
// chosen. The basic page sets both flags; the paper page reads them.
#pragma once
#include <windows.h>

#include "ui/ui/threadpages.h"

class PaperPageState : public ThreadPageState {
public:
    // This thread's state, made on first use.
    static PaperPageState& Instance();

    void SetMediaEnabled(bool on) { mediaEnabled_ = on; }
    bool IsMediaEnabled() const { return mediaEnabled_; }
    void SetSourceEnabled(bool on) { sourceEnabled_ = on; }
    bool IsSourceEnabled() const { return sourceEnabled_; }

private:
    bool mediaEnabled_ = true;
    bool sourceEnabled_ = true;
};
