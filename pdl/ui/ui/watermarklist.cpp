// The watermark list over a WatermarkStore made for each call.
#include "ui/ui/watermarklist.h"

#include <vector>

#include "ui/ui/devmode.h"
#include "ui/ui/settingsstore.h"

namespace {

// The default watermarks an empty list starts with, in this order.
const int kDefaultWatermarks[] = {SEEDED_WATERMARK_NONE, SEEDED_WATERMARK_CONFIDENTIAL, SEEDED_WATERMARK_WATERMARK};

// The record's name, ended inside its field.
void NameOf(const WatermarkRecord& record, WCHAR (&name)[ARRAYSIZE(WatermarkRecord::name)]) {
    lstrcpynW(name, record.name, ARRAYSIZE(name));
}

}  // namespace

INT GetWatermarkCount() {
    WatermarkStore store;
    return store.GetNameCount();
}

std::unique_ptr<WatermarkRecord[]> LoadWatermarkList(INT* count) {
    if (count) *count = 0;
    WatermarkStore store;
    if (store.GetNameCount() == 0)
        for (int seed : kDefaultWatermarks) SaveWatermark(&g_SeededWatermarks[seed]);
    INT names = store.GetNameCount();
    if (names <= 0) return nullptr;
    // The list is as long as the store says, however many that is.
    std::vector<SettingsName> list(static_cast<size_t>(names));
    names = store.ListNames(list.data(), names);
    std::unique_ptr<WatermarkRecord[]> records(new WatermarkRecord[static_cast<size_t>(names)]());
    INT loaded = 0;
    for (INT i = 0; i < names; ++i)
        if (store.Load(list[i], &records[loaded], sizeof(WatermarkRecord))) ++loaded;
    if (count) *count = loaded;
    return records;
}

BOOL SaveWatermark(const WatermarkRecord* record) {
    if (!record) return FALSE;
    WCHAR name[ARRAYSIZE(WatermarkRecord::name)];
    NameOf(*record, name);
    WatermarkStore store;
    return store.Save(name, record, sizeof(WatermarkRecord)) ? TRUE : FALSE;
}

INT DeleteWatermark(LPCWSTR name) {
    WatermarkStore store;
    store.Delete(name);
    return 1;
}

INT NextWatermarkIndex() {
    INT count = 0;
    std::unique_ptr<WatermarkRecord[]> records = LoadWatermarkList(&count);
    INT largest = 0;
    bool used[WATERMARK_MAX_INDEX + 1] = {};
    for (INT i = 0; i < count; ++i) {
        const INT index = records[i].index;
        if (index > largest) largest = index;
        if (index >= 0 && index <= WATERMARK_MAX_INDEX) used[index] = true;
    }
    if (largest < WATERMARK_MAX_INDEX) return largest + 1;
    // A record read back with an index past the range gets index 0 and can be
    // neither edited nor deleted: once the highest index is taken, the new
    // record takes the lowest index no user record holds.
    for (INT index = WATERMARK_FIRST_USER_INDEX; index <= WATERMARK_MAX_INDEX; ++index)
        if (!used[index]) return index;
    return 0;
}

INT ReplaceWatermark(const WatermarkRecord* record, LPCWSTR previousName) {
    if (!record) return 0;
    INT count = 0;
    std::unique_ptr<WatermarkRecord[]> records = LoadWatermarkList(&count);
    // The one record being replaced: of that index, and of that name when
    // the caller knows it (a damaged list may give one index to several).
    const WatermarkRecord* replaced = nullptr;
    for (INT i = 0; i < count && !replaced; ++i) {
        if (records[i].index != record->index) continue;
        WCHAR name[ARRAYSIZE(WatermarkRecord::name)];
        NameOf(records[i], name);
        if (!previousName || lstrcmpW(name, previousName) == 0) replaced = &records[i];
    }
    if (!replaced) return 0;
    // The new record is saved first, so that a refused save leaves the old
    // one in the list.
    if (!SaveWatermark(record)) return 0;
    WCHAR saved[ARRAYSIZE(WatermarkRecord::name)];
    WCHAR name[ARRAYSIZE(WatermarkRecord::name)];
    NameOf(*record, saved);
    NameOf(*replaced, name);
    if (lstrcmpW(name, saved) != 0) DeleteWatermark(name);
    return 1;
}
