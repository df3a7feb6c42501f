// One model the package supports, as the setup description lists it: the
// model element's "ID" attribute (the key of the discovery code's lookups,
// which the pages also compare with "1" to "4" as the model's connection
// kind) and the element's text, the model name printers report. The wizard
// host holds the table; the pages and searches only read it. A record is
// made zero-filled and copied whole.
#pragma once
#include <windows.h>

struct ModelEntry {
    WCHAR key[256] = {};
    WCHAR deviceModel[256] = {};
};
static_assert(sizeof(ModelEntry) == 1024, "ModelEntry is 1024 bytes");
