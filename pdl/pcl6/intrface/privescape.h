// The private escapes between the two driver DLLs: the codes the user
// interface sends to the rendering DLL with ExtEscape on a printer DC, and
// the records some of them carry. Every size is checked exactly by the
// rendering DLL, so the records are formats.
#pragma once
#include <windows.h>

#include <cstddef>

#define ESCAPE_SET_PRINTER_HANDLE 6001
#define ESCAPE_GET_PRINTER_HANDLE 6002
#define ESCAPE_GET_WATERMARK_BLOCK 0x5001
#define ESCAPE_BEGIN_UI_DRAWING 0x5002
#define ESCAPE_SET_PAGE_CELL 0x5003
#define ESCAPE_END_UI_DRAWING 0x5004
#define ESCAPE_GET_BLOCK_1096 0x5005
#define ESCAPE_BEGIN_PAGE_PART 0x5006
#define ESCAPE_END_PAGE_PART 0x5007
#define ESCAPE_SET_CELL_INDEX 0x5008
#define ESCAPE_GET_SHEET_COUNT 0x5009
#define ESCAPE_GET_DOCUMENT_NAME 0x500A
#define ESCAPE_GET_BLOCK_1330 0x500B
#define ESCAPE_GET_SIDE_MODE 0x500C
#define ESCAPE_GET_PAGE_EXTENT 0x500D
#define ESCAPE_GET_PAGES_PER_SHEET 0x500E
#define ESCAPE_GET_LAST_DWORD 0x5010
#define ESCAPE_GET_DUPLEX_BINDING 0x5011

// The exact sizes of the escapes' buffers.
#define ESCAPE_WATERMARK_BLOCK_SIZE 3236
#define ESCAPE_DOCUMENT_NAME_SIZE 256
#define ESCAPE_PAGE_EXTENT_SIZE 12

#pragma pack(push, 1)
// Where one drawing cell of the page lies (input of ESCAPE_SET_PAGE_CELL).
struct PageCellRecord {
    INT32 cellWidth;   // width of one cell, device pixels
    INT32 cellHeight;
    INT32 column;      // multiplies cellWidth
    INT32 row;         // multiplies cellHeight
    INT32 offsetX;
    INT32 offsetY;
    INT32 extraX;      // further shift
    INT32 extraY;
    INT32 gutter;      // taken off in the booklet landscape case
};

// A page part's cell (input of ESCAPE_SET_CELL_INDEX).
struct CellIndexRecord {
    INT32 index;  // 0..5
    INT32 x;
    INT32 y;
};
#pragma pack(pop)

static_assert(sizeof(PageCellRecord) == 36);
static_assert(offsetof(PageCellRecord, offsetX) == 16);
static_assert(offsetof(PageCellRecord, gutter) == 32);
static_assert(sizeof(CellIndexRecord) == 12);
