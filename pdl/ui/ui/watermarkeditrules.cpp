// The watermark editors' rules for names, angles and percentages, and their
// working record.
#include "ui/ui/watermarkeditrules.h"

#include <algorithm>
#include <cstring>

#include "ui/ui/devmode.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/watermarklist.h"

namespace {

// A text field of a record, ended at its terminator or at the field's end.
template <size_t N>
std::u16string_view FieldText(const WCHAR (&field)[N]) {
    return std::u16string_view(field, std::find(field, field + N, u'\0') - field);
}

// The longest name the record holds.
constexpr size_t kNameChars = ARRAYSIZE(WatermarkRecord::name) - 1;

// The value a typed angle reads as: an optional "-", then the digits up to
// the first other character; far too large values are kept large.
long ReadLeadingInteger(std::u16string_view text) {
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative) i = 1;
    long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = std::min(value * 10 + (text[i] - u'0'), 100000L);
    return negative ? -value : value;
}

}  // namespace

std::u16string UniqueWatermarkName(const WatermarkRecord* list, int count, const WatermarkRecord* edited,
                                   std::u16string_view text) {
    const WatermarkRecord* stored = nullptr;
    if (edited && list)
        for (int i = 0; i < count && !stored; ++i)
            if (list[i].index == edited->index) stored = &list[i];
    if (stored && FieldText(stored->text) == text) return std::u16string(FieldText(stored->name));
    auto usedByOther = [&](std::u16string_view name) {
        for (int i = 0; list && i < count; ++i) {
            if (edited && list[i].index == edited->index) continue;
            if (FieldText(list[i].name) == name) return true;
        }
        return false;
    };
    const std::u16string whole(text.substr(0, kNameChars));
    if (!usedByOther(whole)) return whole;
    for (int n = 1; n <= 31; ++n) {
        const size_t suffix = n < 10 ? 2 : 3;  // "~" and the number
        std::u16string name(text.substr(0, kNameChars - suffix));
        name.push_back(u'~');
        if (n >= 10) name.push_back(char16_t(u'0' + n / 10));
        name.push_back(char16_t(u'0' + n % 10));
        if (!usedByOther(name)) return name;
    }
    // Every numbered name is taken: the editor's OK then refuses the name.
    return whole;
}

AngleInput ReadAngleTyping(std::u16string_view text) {
    AngleInput input;
    if (text.empty()) return input;
    if (text == u"--" || text == u"---") {
        input.replace = true;
        input.text.assign(1, u'-');
    }
    if (text == u"0" || text == u"-" || input.replace) {
        input.store = true;
        return input;
    }
    const long value = ReadLeadingInteger(text);
    if (value == 0) {
        input.replace = true;
        return input;
    }
    input.store = true;
    input.value = int(std::clamp(value, -90L, 90L));
    return input;
}

int ReadAngleLeaving(std::u16string_view text) {
    if (text.empty()) return -90;
    return int(std::clamp(ReadLeadingInteger(text), -90L, 90L));
}

int ClampPercentage(int value) { return std::clamp(value, 0, 100); }

WatermarkEditorRecord& EditorWorkingRecord() {
    static WatermarkEditorRecord working{};
    return working;
}

HRESULT LoadWatermarkEditorRecord(const UiContext* context, BOOL isNew, BOOL bitmap) {
    if (!context || !context->priv) return E_POINTER;
    WatermarkEditorRecord& working = EditorWorkingRecord();
    if (!isNew) {
        working.record = context->priv->WatermarkData;
        std::memcpy(&working.companion, context->priv->watermarkCompanion, sizeof(working.companion));
        return S_OK;
    }
    working.record = g_SeededWatermarks[bitmap ? SEEDED_WATERMARK_NEW_BITMAP : SEEDED_WATERMARK_NEW_TEXT];
    working.companion = 0;
    // "<New>" in the user's language, as the seeded records are shown.
    const std::u16string newName = LoadUiText(context->languageDll, 5025);
    if (!newName.empty()) {
        lstrcpynW(working.record.name, newName.c_str(), ARRAYSIZE(working.record.name));
        if (!bitmap) lstrcpynW(working.record.text, newName.c_str(), ARRAYSIZE(working.record.name));
    }
    working.record.index = INT16(NextWatermarkIndex());
    return S_OK;
}
