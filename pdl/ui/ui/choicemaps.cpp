// List positions and DEVMODE values (choicemaps.h).
#include "ui/ui/choicemaps.h"

namespace {

constexpr int kNupByIndex[] = {1, 2, 4, 8, 16, 22};
constexpr short kSourceByIndex[] = {DMBIN_AUTO, DMBIN_MANUAL, DMBIN_UPPER};

}  // namespace

int NupToListIndex(int nup) {
    for (int i = 1; i < int(sizeof(kNupByIndex) / sizeof(kNupByIndex[0])); ++i) {
        if (kNupByIndex[i] == nup) return i;
    }
    return 0;
}

int ListIndexToNup(int index) {
    if (index < 1 || index >= int(sizeof(kNupByIndex) / sizeof(kNupByIndex[0]))) return 1;
    return kNupByIndex[index];
}

void SetDefaultSourceByIndex(int index, UiContext* context) {
    if (index < 0 || index >= int(sizeof(kSourceByIndex) / sizeof(kSourceByIndex[0])) || !context || !context->pub) {
        return;
    }
    context->pub->dmDefaultSource = kSourceByIndex[index];
}
