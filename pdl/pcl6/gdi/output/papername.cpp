// The paper name table of the job stream.
#include <windows.h>
#include <strsafe.h>

#include <cstring>

#include "pcl6/gdi/output/papername.h"
#include "pcl6/intrface/renddevmode.h"

// The walk stops at the first row with a given code, so a name listed under two codes (NAGAGATA3
// as 150 and 279) is reached by either. The closing row with a null name ends every walk, and its
// value 0 is what an unmatched code returns.
const PaperNameRow PaperNameTable[] = {
    {1, "LETTER", 1},      {5, "LEGAL", 1},       {14, "FOLIO", 1},      {7, "EXEC", 1},
    {9, "A4", 1},          {13, "JIS B5", 1},     {11, "A5", 1},         {27, "DL", 1},
    {28, "C5", 1},         {20, "COM10", 1},      {37, "MONARCH", 1},    {150, "NAGAGATA3", 1},
    {70, "A6", 1},         {34, "B5", 1},         {31, "C6", 1},         {6, "STATEMENT", 1},
    {250, "BIG16K", 1},    {252, "BIG32K", 1},    {245, "16K", 1},       {246, "32K", 1},
    {242, "ZL", 1},        {43, "JPOST", 1},      {146, "YOUGATA6", 1},  {148, "NAGAGATA4", 1},
    {243, "OFICIO", 1},    {241, "B6", 1},        {276, "YOUGATA4", 1},  {277, "JPOSTCARD", 1},
    {278, "YOUNAGA3", 1},  {279, "NAGAGATA3", 1}, {280, "YOUGATA2", 1},  {82, "JPOSTD", 1},
    {144, "YOUGATA3", 1},  {145, "YOUGATA4", 1},  {147, "YOUNAGA3", 1},  {149, "KAGUGATA3", 1},
    {0, nullptr, 0},
};

// Example: code 9 stops at the A4 row, copies "A4" and returns 1; code 999 reaches the end row,
// copies defaultName ("" when that is null) and returns 0. A null table returns 0 and leaves
// outName as it was.
BYTE PaperName_Lookup(const PaperNameRow* table, int code, LPSTR outName, int capacity, LPCSTR defaultName) {
    if (!table) return 0;
    const PaperNameRow* row = table;
    while (row->Name && row->Code != code) ++row;
    if (outName && capacity > 0) {
        const LPCSTR name = row->Name ? row->Name : defaultName;
        StringCchCopyA(outName, size_t(capacity), name ? name : "");
    }
    return row->Value;
}

void PaperName_OfJob(const RendDevmode& settings, int code, LPSTR outName, int capacity) {
    if (!outName || capacity <= 0) return;
    PaperName_Lookup(PaperNameTable, code, outName, capacity, PAPER_NAME_DEFAULT);
    // The A5 test reads the name just copied, so it holds only when outName had room for all of
    // "A5". Code 11 with both flags 1 becomes "A5L".
    const BYTE* longEdge = settings.priv.A5FeedFlags;
    if (std::strcmp(outName, "A5") == 0 && longEdge[0] == 1 && longEdge[1] == 1)
        StringCchCopyA(outName, size_t(capacity), "A5L");
}
