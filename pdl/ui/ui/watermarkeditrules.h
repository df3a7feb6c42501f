// The rules the watermark editors apply to what the user types, and the
// working record they edit: the unique name that follows a text, the angle
// and percentage edits, and the record an editor starts from.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "pcl6/intrface/watermark.h"
#include "ui/ui/uicontext.h"

// The name of a text watermark whose text is `text`, unique among `list`:
// the text itself (cut to the name's 32 characters) when no other record is
// named so, else "text~1" to "text~31", the first no other record uses.
// With `edited`, the record of that index is the one being edited: it does
// not count as another, and when its stored text is `text` its name stays.
std::u16string UniqueWatermarkName(const WatermarkRecord* list, int count, const WatermarkRecord* edited,
                                   std::u16string_view text);

// The angle edit while the user types: `text` may be rewritten (`replace`
// then holds the new text) and `store` says whether `value` is stored.
struct AngleInput {
    bool store = false;
    int value = 0;
    bool replace = false;
    std::u16string text;
};
AngleInput ReadAngleTyping(std::u16string_view text);
// The angle when the edit loses the focus: an empty edit counts as -90;
// the value is kept within -90..90.
int ReadAngleLeaving(std::u16string_view text);
// A percentage edit losing the focus: the value kept within 0..100.
int ClampPercentage(int value);

// The record an editor works on and the value kept beside it in the
// private part.
struct WatermarkEditorRecord {
    WatermarkRecord record;
    UINT32 companion;
};
// The process's working record (the editors are modal: one serves both).
WatermarkEditorRecord& EditorWorkingRecord();
// Fills the working record: for a new watermark the "<New>" template of the
// kind (`bitmap`) with the language DLL's name for it and the list's next
// index, companion 0; else a copy of the document's watermark and the value
// beside it. S_OK; E_POINTER without a context.
HRESULT LoadWatermarkEditorRecord(const UiContext* context, BOOL isNew, BOOL bitmap = FALSE);
