// The drawing code's state in the PDEV (part of the job state that a reset
// carries over): the patterns defined in the job, the font cache, the
// user's font-substitution list and the text state.
#pragma once
#include <windows.h>
#include <winddi.h>

#include <cstddef>

#include "pcl6/intrface/fontsubentry.h"

// Bytes the pattern pool may hand out.
#define PATTERN_POOL_LIMIT 102400
// Pattern identifiers start here.
#define PATTERN_FIRST_ID 8
// Cached patterns take ids below this one; a pattern that cannot be cached
// is defined for each use under this id, as a temporary pattern.
#define PATTERN_TEMPORARY_ID 32769
// The pool bytes one hatch pattern takes.
#define PATTERN_HATCH_ENTRY_BYTES 20
// The pool bytes of a bitmap pattern besides its colour table and rows.
#define PATTERN_BITMAP_NODE_BYTES 32

// The hatch index of a realised brush that stands for a solid colour.
#define BRUSH_HATCH_SOLID 6

// Bitmap format codes of a realised brush beyond the source's BMF_ code.
#define BRUSH_FORMAT_GREY8 BMF_8BPP   // a monochrome job's 8-bit grey pixels, no colour table
#define BRUSH_FORMAT_RGB24 BMF_24BPP  // a colour job's RGB pixels, red first

// The driver's form of a brush, in the engine's memory: this header, the
// pattern rows (top row first, each padded to 4 bytes), then the colour
// table: one grey byte an entry in a monochrome job, the engine's 32-bit
// colour (0x00BBGGRR) an entry in a colour job.
struct RealizedBrush {
    INT32 Width;          // pattern pixels
    INT32 Height;
    UINT32 Format;        // BMF_* code of the rows
    UINT32 Entries;       // colour-table entries
    UINT32 TableOffset;   // from the record's start: sizeof(RealizedBrush) + pattern bytes
    UINT32 Hatch;         // the engine's iHatch: 0..5 hatches, 6 solid, above: a pattern
    UINT32 RowBytes;      // bytes of one row with its padding
};
static_assert(sizeof(RealizedBrush) == 28);
static_assert(offsetof(RealizedBrush, Hatch) == 20);

// A hatch pattern defined in the job.
struct HatchPatternEntry {
    UINT16 Id;
    UINT16 Hatch;
    UINT32 Color1;        // the lines' colour (colour-table entry 1)
    UINT32 Color0;        // the background (entry 0)
    HatchPatternEntry* Next;
};

// A bitmap pattern defined in the job; its colour table and rows follow it.
struct BitmapPatternNode {
    UINT16 Id;
    BitmapPatternNode* Next;
    INT32 Width;
    INT32 Height;
    UINT32 Format;
    UINT32 Entries;
    UINT32 DataBytes;     // colour table and rows
};

// The job's hatch and pattern cache (part of the job state).
struct PatternCache {
    LPVOID Pool;              // chained blocks of the records below
    INT32 PoolBytes;          // bytes taken from the pool
    INT32 PatternCount;       // patterns cached: the next id is PATTERN_FIRST_ID + this
    HatchPatternEntry* Hatches;
    BitmapPatternNode* Bitmaps;
};

// One bit per font identifier above the first.
#define FONTCACHE_ID_BITS_BYTES 560
#define FONTCACHE_MAX_IDS (FONTCACHE_ID_BITS_BYTES * 8)
// The cache holds at most this many fonts less one: registering the 300th
// removes the oldest from the cache and the printer.
#define FONTCACHE_MAX_FONTS 300
#define FONTCACHE_NAME_BYTES 32       // a font's name: 31 characters and NUL
#define FONTCACHE_USER_BYTES 100      // the caller's data kept with a font
#define FONTCACHE_BLOCK_ENTRIES 512
#define FONTCACHE_LIST_CAPACITY 511   // glyphs of one TrueType font (codes 1..511)
#define FONTCACHE_LIST_SLOTS 1024     // a list block's index by key: at most half full

// GlyphTableBlock.Kind, taken from TextState.TrueTypeText when a font takes the block.
#define GLYPHBLOCK_HASH 0   // bitmap fonts
#define GLYPHBLOCK_LIST 1   // downloaded TrueType fonts

struct GlyphTableBlock;

// One downloaded font.
struct FontCacheEntry {
    char Name[FONTCACHE_NAME_BYTES];
    BYTE UserData[FONTCACHE_USER_BYTES];
    UINT32 Key1;
    UINT32 Key2;
    UINT32 Key3;
    UINT16 Id;
    BYTE Kind;                 // GLYPHBLOCK_* of the font, from the TrueType-text flag at registration
    UINT32 GlyphCount;
    UINT32 Bytes;              // glyph bytes downloaded into the font
    UINT32 Hits;               // glyph lookups that found the glyph held
    FontCacheEntry* Next;
    GlyphTableBlock* Blocks;   // the font's own blocks, the newest first (through NextOfFont)
};

// A block of glyph entries of one font (Owner 0: free).
struct GlyphTableBlock {
    UINT16 Entries[FONTCACHE_BLOCK_ENTRIES][2];  // list: code, key; hash: key, 1 when taken
    // A list block's entries by key, so that a glyph is found in constant
    // time: open addressing from the key's slot onward, each slot 0 (free)
    // or the entry's position plus 1.
    UINT16 ListSlots[FONTCACHE_LIST_SLOTS];
    UINT16 Owner;
    UINT16 Count;
    BYTE Kind;                 // GLYPHBLOCK_*
    GlyphTableBlock* Next;
    GlyphTableBlock* NextOfFont;  // the owner's next block
};

// The PDEV's font cache (part of the job state). The font records and glyph
// blocks belong to the job.
struct FontCacheState {
    UINT16 FirstId;                 // 100 at the start of every job
    UINT16 NextId;
    BYTE IdInUse[FONTCACHE_ID_BITS_BYTES];
    FontCacheEntry* Fonts;          // in registration order
    FontCacheEntry* LastFound;
    GlyphTableBlock* GlyphBlocks;
    LPVOID PendingFont;             // a font whose download waits for the next string
    INT32 MemoryInUse;              // bytes of records and blocks (counted allocator)
    INT32 MemoryPeak;
    INT32 GlyphHits;
    INT32 GlyphsAdded;
    INT32 FontsRemoved;
    INT32 BytesDownloaded;          // glyph bytes of the fonts in the cache
    INT32 BytesRemoved;             // glyph bytes of the fonts removed
    UINT16 CollectionIndex;         // the font of a TrueType collection (1-based; 0: by CollectionFlags)
    BYTE CollectionFlags;           // bit 0: index 0 selects the first font, else the last
};

// The list in the PDEV; empty (no block) when the file is missing or holds
// no entry. The entries are one block from the C heap.
struct FontSubstitutionList {
    UINT32 Count;
    FontSubstitutionEntry* Entries;
};

// TextState.TextFlags.
#define TEXTF_DOUBLE_BYTE 0x01   // double-byte codes
#define TEXTF_BITMAP_FONT 0x04   // printed in a bitmap font
#define TEXTF_TRUETYPE 0x08      // printed in a downloaded TrueType font
#define TEXTF_RESIDENT 0x10      // printed in a printer-resident font
#define TEXTF_UTF16 0x20         // codes are UTF-16 values

// The PDEV's text state (part of the job state).
struct TextState {
    UINT32 TextFlags;        // TEXTF_*
    INT32 TrueTypeText;      // 1 while the string's font is a downloaded TrueType font
    UINT16 TrueTypeFontId;
    UINT32 CodePage;         // of the current string
    INT32 CharSize;          // of the font last selected (Tx_SetFont), device pixels
    UINT16 FontNumber;       // of the font last selected
    BYTE PitchAndFamily;     // of the face last asked for its em (Font_GetCharSize)
    INT32 Escapement;        // of the current string, whole degrees (360 unrotated)
    UINT32 FontQueries;      // DrvQueryFont calls
    // The face name of the font object last named (Font_GetName), kept by
    // its iUniq so that a string in the same font converts it no more.
    ULONG FaceNameUniq;      // 0: none kept
    char FaceName[32];
};
