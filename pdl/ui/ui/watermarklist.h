// The user's list of watermarks on top of the watermark store: counted,
// loaded whole (an empty store is first seeded with the three default
// watermarks), saved, deleted and replaced by index.
#pragma once
#include <windows.h>

#include <memory>

#include "pcl6/intrface/watermark.h"

// The number of saved watermarks.
INT GetWatermarkCount();
// Every saved watermark in list order; `count` receives how many. An empty
// store is seeded with "[No Watermark]", "Confidential" and "Watermark"
// first. A record that cannot be read is left out.
std::unique_ptr<WatermarkRecord[]> LoadWatermarkList(INT* count);
// Stores the record under its own name; TRUE when stored.
BOOL SaveWatermark(const WatermarkRecord* record);
// Deletes the watermark `name`; 1.
INT DeleteWatermark(LPCWSTR name);
// The highest index a stored watermark may have, and the first index of the
// user's own ones (0 to 2 are the seeded defaults).
#define WATERMARK_MAX_INDEX 32
#define WATERMARK_FIRST_USER_INDEX 3

// The index of a new watermark: one more than the largest index among the
// saved watermarks (1 when none is larger than 0); once that would pass 32,
// the lowest index from 3 that no saved watermark holds; 0 when none is free.
INT NextWatermarkIndex();
// Saves the record in the place of the saved watermark with its index (and
// the name `previousName`, when given; else the first of that index), which
// is then deleted unless the record kept its name: 1 when saved; 0 when no
// saved watermark matched or the save was refused (the stored records are
// then as they were). Other records of the same index stay.
INT ReplaceWatermark(const WatermarkRecord* record, LPCWSTR previousName = nullptr);
