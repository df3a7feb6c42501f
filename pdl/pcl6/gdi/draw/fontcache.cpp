// The font cache: the fonts the printer holds, by identifier, and the glyphs
// of each (fontcache.h has the model), with the FontName and RemoveFont
// writers that name them in the job.
#include <windows.h>

#include <cstring>

#include "pcl6/gdi/base/dbgassert.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/draw/fontcache.h"
#include "pcl6/gdi/output/outbuf.h"
#include "pcl6/gdi/output/pclxl.h"
#include "pcl6/intrface/rendutil.h"
#include "pcl6/intrface/util.h"

namespace {

// The hash probe: a bitmap glyph of key k lies in one of these slots after
// k mod 512, each step added to the one before.
constexpr UINT16 kProbeSteps[4] = {79, 37, 17, 7};

FontCacheState& Cache(PDEV* pdev) { return pdev->Job.FontCache; }

// The counter that Util_GlobalAlloc and Util_GlobalFree are given for every allocation and free of
// the cache; NotePeak records its high-water mark after each allocation.
LONG* MemoryCounter(FontCacheState& cache) { return reinterpret_cast<LONG*>(&cache.MemoryInUse); }

void NotePeak(FontCacheState& cache) {
    if (cache.MemoryInUse > cache.MemoryPeak) cache.MemoryPeak = cache.MemoryInUse;
}

// The bit of an identifier; false (no bit) outside the range.
bool IdBit(const FontCacheState& cache, UINT16 id, int* byte, BYTE* mask) {
    // Identifiers below FirstId, or FONTCACHE_MAX_IDS or more past it, have no bit; with FirstId
    // 100, identifier 117 is index 17, byte 2, mask 0x02.
    if (id < cache.FirstId) return false;
    const int index = id - cache.FirstId;
    if (index >= FONTCACHE_MAX_IDS) return false;
    *byte = index / 8;
    *mask = BYTE(1u << (index % 8));
    return true;
}

bool IdInUse(const FontCacheState& cache, UINT16 id) {
    int byte = 0;
    BYTE mask = 0;
    return IdBit(cache, id, &byte, &mask) && (cache.IdInUse[byte] & mask);
}

void SetIdBit(FontCacheState& cache, UINT16 id, bool inUse) {
    int byte = 0;
    BYTE mask = 0;
    if (!IdBit(cache, id, &byte, &mask)) return;
    if (inUse)
        cache.IdInUse[byte] |= mask;
    else
        cache.IdInUse[byte] &= BYTE(~mask);
}

FontCacheEntry* FindById(FontCacheState& cache, UINT16 id) {
    if (cache.LastFound && cache.LastFound->Id == id) return cache.LastFound;
    for (FontCacheEntry* font = cache.Fonts; font; font = font->Next) {
        if (font->Id == id) return font;
    }
    return nullptr;
}

// The font of a checked identifier: an identifier out of range or not in
// use is an internal check.
FontCacheEntry* CheckedFont(PDEV* pdev, UINT16 id, int line) {
    FontCacheState& cache = Cache(pdev);
    // A font whose identifier bit is clear is treated as absent even if an entry with that
    // identifier is still listed.
    FontCacheEntry* font = IdInUse(cache, id) ? FindById(cache, id) : nullptr;
    if (!font) Dbg_Assert(pdev, "fontcache", line);
    return font;
}

// An identifier for a new font: the next one, or, once the identifiers of
// the bit set are used up, the lowest one left free by a removed font.
bool TakeId(FontCacheState& cache, UINT16* id) {
    const int next = cache.NextId - cache.FirstId;
    // NextId is handed out and advanced while it stays inside the bit set and below 0xFFFF; after
    // that the lowest clear bit is reused, and with none clear no font can be created.
    if (cache.NextId >= cache.FirstId && next < FONTCACHE_MAX_IDS && cache.NextId < 0xFFFF) {
        *id = cache.NextId++;
        return true;
    }
    for (int index = 0; index < FONTCACHE_MAX_IDS && cache.FirstId + index < 0xFFFF; ++index) {
        if (!(cache.IdInUse[index / 8] & (1u << (index % 8)))) {
            *id = UINT16(cache.FirstId + index);
            return true;
        }
    }
    return false;
}

int ProbeSlot(UINT16 key, int probe) {
    // Each probe adds the steps up to it to the key's home slot: key 600 in 512 entries has home
    // 88, and probes 0 to 3 give 167, 204, 221 and 228.
    int slot = key % FONTCACHE_BLOCK_ENTRIES;
    for (int i = 0; i <= probe; ++i) slot = (slot + kProbeSteps[i]) % FONTCACHE_BLOCK_ENTRIES;
    return slot;
}

// The slot of a list block's index where `key` is, or where it would go:
// from the key's own slot onward to the first that is free or holds it (the
// index is never more than half full, so one is always found).
int ListSlot(const GlyphTableBlock& block, UINT16 key) {
    // The key is multiplied by a fixed odd constant and its high bits give the home slot;
    // collisions step on by one with wraparound. A slot holds an entry's position plus one, 0
    // meaning empty.
    int slot = int((UINT32(key) * 2654435761u) >> 22) % FONTCACHE_LIST_SLOTS;
    while (block.ListSlots[slot] && block.Entries[block.ListSlots[slot] - 1][1] != key)
        slot = (slot + 1) % FONTCACHE_LIST_SLOTS;
    return slot;
}

// Appends an entry to a list block and its index; a key held already keeps
// its first entry in the index, as a search from the start finds it.
void AppendListEntry(GlyphTableBlock& block, UINT16 key) {
    const int position = block.Count;
    // A glyph's code is its position plus one, so a list font's codes run 1, 2, 3 in the order
    // glyphs were added; callers check FONTCACHE_LIST_CAPACITY before appending.
    block.Entries[position][0] = UINT16(position + 1);
    block.Entries[position][1] = key;
    ++block.Count;
    UINT16& slot = block.ListSlots[ListSlot(block, key)];
    if (!slot) slot = UINT16(position + 1);
}

bool BlockHolds(const GlyphTableBlock& block, UINT16 key) {
    if (block.Kind == GLYPHBLOCK_LIST) return block.ListSlots[ListSlot(block, key)] != 0;
    for (int probe = 0; probe < 4; ++probe) {
        const UINT16* slot = block.Entries[ProbeSlot(key, probe)];
        // Hash entries keep the key in the first word and an occupied flag in the second; all four
        // probe slots are checked, as a glyph lands in the first free one.
        if (slot[1] && slot[0] == key) return true;
    }
    return false;
}

// A free block for font `id`, or a new one at the end of the list.
GlyphTableBlock* TakeBlock(PDEV* pdev, FontCacheEntry& font) {
    const UINT16 id = font.Id;
    FontCacheState& cache = Cache(pdev);
    GlyphTableBlock** link = &cache.GlyphBlocks;
    GlyphTableBlock* block = cache.GlyphBlocks;
    // A block whose Owner is 0 was emptied by a removed font and is reused before any new block is
    // allocated.
    for (; block; link = &block->Next, block = block->Next) {
        if (block->Owner == 0) break;
    }
    if (!block) {
        block = static_cast<GlyphTableBlock*>(Util_GlobalAlloc(MemoryCounter(cache), sizeof(GlyphTableBlock)));
        if (!block) {
            Dbg_Print("Out of memory in FontCach!");
            Dbg_Assert(pdev, "fontcache", __LINE__);
            return nullptr;
        }
        NotePeak(cache);
        *link = block;
    }
    // The block is pushed on the front of the font's own chain and takes the font's kind.
    block->Owner = id;
    block->Count = 0;
    block->Kind = font.Kind;
    block->NextOfFont = font.Blocks;
    font.Blocks = block;
    return block;
}

void EmptyBlocksOf(FontCacheState& cache, UINT16 id) {
    // Emptied blocks stay linked in the cache's block list, zeroed and ownerless, for TakeBlock to
    // reuse; only FontCach_Reset frees them.
    for (GlyphTableBlock* block = cache.GlyphBlocks; block; block = block->Next) {
        if (block->Owner != id) continue;
        std::memset(block->Entries, 0, sizeof(block->Entries));
        std::memset(block->ListSlots, 0, sizeof(block->ListSlots));
        block->Count = 0;
        block->Owner = 0;
        block->NextOfFont = nullptr;
    }
}

void CopyName(LPSTR out, LPCSTR name) {
    size_t length = 0;
    // Names longer than FONTCACHE_NAME_BYTES - 1 are cut, the copy is always terminated, and a
    // null name gives an empty one.
    if (name) {
        while (length < FONTCACHE_NAME_BYTES - 1 && name[length]) ++length;
        std::memcpy(out, name, length);
    }
    out[length] = 0;
}

DWORD RemoveFlags(const FontCacheEntry& font) {
    // The flags given to Pxl_RemoveFont: list fonts get the prefix alone, hash fonts also the
    // bitmap flag.
    return font.Kind == GLYPHBLOCK_LIST ? FONTNAME_PREFIX : FONTNAME_PREFIX | FONTNAME_BITMAP;
}

}  // namespace

// Frees every font and glyph block and clears the identifier bits; FirstId, NextId and the
// statistics are left as they are.
void FontCach_Reset(PDEV* pdev) {
    if (!pdev) return;
    FontCacheState& cache = Cache(pdev);
    for (FontCacheEntry* font = cache.Fonts; font;) {
        FontCacheEntry* next = font->Next;
        Util_GlobalFree(MemoryCounter(cache), font);
        font = next;
    }
    for (GlyphTableBlock* block = cache.GlyphBlocks; block;) {
        GlyphTableBlock* next = block->Next;
        Util_GlobalFree(MemoryCounter(cache), block);
        block = next;
    }
    cache.Fonts = nullptr;
    cache.LastFound = nullptr;
    cache.GlyphBlocks = nullptr;
    std::memset(cache.IdInUse, 0, sizeof(cache.IdInUse));
}

void FontCach_SetFirstId(PDEV* pdev, UINT16 id) {
    if (!pdev) return;
    Cache(pdev).FirstId = id;
    Cache(pdev).NextId = id;
}

UINT16 FontCach_NextId(PDEV* pdev) { return pdev ? Cache(pdev).NextId : 0; }

BOOL FontCach_SetCharDown(PDEV* pdev, LPCSTR name, UINT32 key1, UINT32 key2, UINT32 key3, UINT16* outId,
                          const void* userData, DWORD userLength) {
    if (!pdev) return FALSE;
    FontCacheState& cache = Cache(pdev);
    if (userLength > FONTCACHE_USER_BYTES) {
        Dbg_Print("User data too much:%d!", int(userLength));
        Dbg_Assert(pdev, "fontcache", __LINE__);
        return FALSE;
    }
    UINT16 id = 0;
    if (!TakeId(cache, &id)) {
        Dbg_Assert(pdev, "fontcache", __LINE__);
        return FALSE;
    }
    auto* font = static_cast<FontCacheEntry*>(Util_GlobalAlloc(MemoryCounter(cache), sizeof(FontCacheEntry)));
    if (!font) {
        // The identifier is given back only when it was the one just taken from NextId; a reused
        // free identifier needs nothing, as its bit was never set.
        if (id + 1 == cache.NextId) --cache.NextId;
        Dbg_Print("Memory not enouth in FontCach_SetCharDown\n");
        Dbg_Assert(pdev, "fontcache", __LINE__);
        return FALSE;
    }
    NotePeak(cache);
    font->Id = id;
    font->Key1 = key1;
    font->Key2 = key2;
    font->Key3 = key3;
    // The job's TrueType text mode decides how this font's glyphs are indexed: a list block that
    // gives codes, or hash blocks.
    font->Kind = pdev->Job.Text.TrueTypeText ? GLYPHBLOCK_LIST : GLYPHBLOCK_HASH;
    CopyName(font->Name, name);
    if (userData && userLength) std::memcpy(font->UserData, userData, userLength);

    int count = 1;
    // The new font goes to the tail, so the list stays in order of creation with the oldest at the
    // head; count ends as the number of fonts including the new one.
    FontCacheEntry** link = &cache.Fonts;
    for (; *link; link = &(*link)->Next) ++count;
    *link = font;
    cache.LastFound = font;
    SetIdBit(cache, id, true);
    if (outId) *outId = id;

    // At FONTCACHE_MAX_FONTS the head, which PickVictim without scan returns, is evicted; its
    // flags are read first because RemoveFont frees the entry, and RemoveFont is written to the
    // job only when the cache dropped it.
    if (count >= FONTCACHE_MAX_FONTS) {
        UINT16 victim = 0;
        char victimName[FONTCACHE_NAME_BYTES];
        if (FontCach_PickVictim(pdev, &victim, victimName, FALSE)) {
            const DWORD flags = RemoveFlags(*FindById(cache, victim));
            if (FontCach_RemoveFont(pdev, victim, nullptr, nullptr)) Pxl_RemoveFont(pdev, victimName, victim, flags);
        }
    }
    return TRUE;
}

BOOL FontCach_FindFont(PDEV* pdev, UINT32 key1, UINT32 key2, UINT32 key3, UINT16* outId, void* userData,
                       DWORD userLength, DWORD* outGlyphCount) {
    if (!pdev) return FALSE;
    FontCacheState& cache = Cache(pdev);
    auto matches = [&](const FontCacheEntry* font) {
        return font && font->Key1 == key1 && font->Key2 == key2 && font->Key3 == key3;
    };
    // Fonts match on all three keys; a hit becomes LastFound for the next lookup.
    FontCacheEntry* found = matches(cache.LastFound) ? cache.LastFound : nullptr;
    for (FontCacheEntry* font = cache.Fonts; !found && font; font = font->Next) {
        if (matches(font)) found = font;
    }
    if (!found) return FALSE;
    cache.LastFound = found;
    if (outId) *outId = found->Id;
    // The glyph count is reported as 0 when the font's identifier bit is clear.
    if (outGlyphCount) *outGlyphCount = IdInUse(cache, found->Id) ? found->GlyphCount : 0;
    if (userData && userLength) {
        // A request larger than the stored user data is cut to FONTCACHE_USER_BYTES after the
        // internal check.
        if (userLength > FONTCACHE_USER_BYTES) {
            Dbg_Assert(pdev, "fontcache", __LINE__);
            userLength = FONTCACHE_USER_BYTES;
        }
        std::memcpy(userData, found->UserData, userLength);
    }
    return TRUE;
}

BOOL FontCach_IsCharDown(PDEV* pdev, UINT16 id, UINT16 key) {
    if (!pdev) return FALSE;
    FontCacheEntry* font = CheckedFont(pdev, id, __LINE__);
    if (!font) return FALSE;
    // Only the font's own chain of blocks is searched; a hit raises both the cache's and the
    // font's hit counts.
    for (const GlyphTableBlock* block = font->Blocks; block; block = block->NextOfFont) {
        if (BlockHolds(*block, key)) {
            ++Cache(pdev).GlyphHits;
            ++font->Hits;
            return TRUE;
        }
    }
    return FALSE;
}

void FontCach_CountHits(PDEV* pdev, UINT16 id, DWORD hits) {
    if (!pdev || !hits) return;
    FontCacheEntry* font = CheckedFont(pdev, id, __LINE__);
    if (!font) return;
    Cache(pdev).GlyphHits += INT32(hits);
    font->Hits += hits;
}

ULONGLONG FontCach_AddChar(PDEV* pdev, UINT16 id, UINT16 key, DWORD byteCount) {
    if (!pdev) return 0;
    FontCacheState& cache = Cache(pdev);
    FontCacheEntry* font = CheckedFont(pdev, id, __LINE__);
    if (!font) return 0;

    // The font's own blocks first: a TrueType font's codes run through its
    // one list block; a bitmap glyph goes to the first of the font's hash
    // blocks with a free slot on its probe.
    GlyphTableBlock* placedIn = nullptr;
    if (font->Kind == GLYPHBLOCK_LIST && font->Blocks) {
        // A TrueType font's one list block.
        GlyphTableBlock* block = font->Blocks;
        // A full list block refuses the glyph: 0 is returned and nothing is counted.
        if (block->Count >= FONTCACHE_LIST_CAPACITY) return 0;
        AppendListEntry(*block, key);
        placedIn = block;
    }
    for (GlyphTableBlock* block = cache.GlyphBlocks; block && !placedIn; block = block->Next) {
        if (block->Owner != id) continue;
        for (int probe = 0; probe < 4; ++probe) {
            UINT16* slot = block->Entries[ProbeSlot(key, probe)];
            if (slot[1]) continue;
            slot[0] = key;
            slot[1] = 1;
            ++block->Count;
            placedIn = block;
            break;
        }
    }
    if (!placedIn) {
        GlyphTableBlock* block = TakeBlock(pdev, *font);
        if (!block) return 0;
        // A fresh list block starts at code 1; a fresh hash block takes the key at probe 0, which
        // already lies one step past the key's home slot.
        if (block->Kind == GLYPHBLOCK_LIST) {
            AppendListEntry(*block, key);
        } else {
            UINT16* slot = block->Entries[ProbeSlot(key, 0)];
            slot[0] = key;
            slot[1] = 1;
            block->Count = 1;
        }
        placedIn = block;
    }

    ++font->GlyphCount;
    font->Bytes += byteCount;
    ++cache.GlyphsAdded;
    cache.BytesDownloaded += INT32(byteCount);
    // The high 32 bits carry the glyph's bytes; the low ones its code for a list font, or the
    // cache's running download total for a hash font. A list block holding 4 entries that gets a
    // 200-byte glyph gives (200 << 32) | 5.
    const DWORD low = placedIn->Kind == GLYPHBLOCK_LIST ? DWORD(placedIn->Count) : DWORD(cache.BytesDownloaded);
    return (ULONGLONG(byteCount) << 32) | low;
}

BOOL FontCach_GetCharCode(PDEV* pdev, UINT16 id, UINT16 key, UINT16* outCode) {
    if (!pdev) return FALSE;
    // The font is looked up by identifier without checking its bit, and codes are read only from
    // list blocks.
    const FontCacheEntry* font = FindById(Cache(pdev), id);
    if (!font) return FALSE;
    for (const GlyphTableBlock* block = font->Blocks; block; block = block->NextOfFont) {
        if (block->Kind != GLYPHBLOCK_LIST) continue;
        const UINT16 position = block->ListSlots[ListSlot(*block, key)];
        if (position) {
            if (outCode) *outCode = block->Entries[position - 1][0];
            return TRUE;
        }
    }
    return FALSE;
}

DWORD FontCach_GetCharCount(PDEV* pdev, UINT16 id) {
    if (!pdev) return 0;
    const FontCacheEntry* font = CheckedFont(pdev, id, __LINE__);
    return font ? font->GlyphCount : 0;
}

BOOL FontCach_RemoveFont(PDEV* pdev, UINT16 id, UINT32* outKey3, DWORD* outBytes) {
    if (!pdev) return FALSE;
    FontCacheState& cache = Cache(pdev);
    FontCacheEntry* font = CheckedFont(pdev, id, __LINE__);
    if (!font) return FALSE;
    // The font is unlinked before its blocks are emptied and its bit cleared; its key and byte
    // count are read out before the entry is freed.
    for (FontCacheEntry** link = &cache.Fonts; *link; link = &(*link)->Next) {
        if (*link == font) {
            *link = font->Next;
            break;
        }
    }
    if (cache.LastFound == font) cache.LastFound = nullptr;
    EmptyBlocksOf(cache, id);
    SetIdBit(cache, id, false);
    // As at creation, only the most recently issued identifier goes back to NextId.
    if (id + 1 == cache.NextId) --cache.NextId;
    if (outKey3) *outKey3 = font->Key3;
    if (outBytes) *outBytes = font->Bytes;
    cache.BytesDownloaded -= INT32(font->Bytes);
    cache.BytesRemoved += INT32(font->Bytes);
    ++cache.FontsRemoved;
    Util_GlobalFree(MemoryCounter(cache), font);
    return TRUE;
}

BOOL FontCach_PickVictim(PDEV* pdev, UINT16* outId, LPSTR outName, BOOL scan) {
    if (!pdev) return FALSE;
    const FontCacheEntry* victim = Cache(pdev).Fonts;
    if (!victim) return FALSE;
    if (scan) {
        // With scan, the first font after the head holding more bytes than the head is picked,
        // else the head itself; bytes 100, 50, 300, 400 pick the 300-byte font.
        for (const FontCacheEntry* font = victim->Next; font; font = font->Next) {
            if (font->Bytes > victim->Bytes) {
                victim = font;
                break;
            }
        }
    }
    if (outId) *outId = victim->Id;
    if (outName) CopyName(outName, victim->Name);
    return TRUE;
}

void FontCach_RemoveAll(PDEV* pdev) {
    if (!pdev) return;
    UINT16 id = 0;
    char name[FONTCACHE_NAME_BYTES];
    // Fonts are picked and removed until the list is empty; the loop stops if a removal fails, as
    // the same victim would be picked again.
    while (FontCach_PickVictim(pdev, &id, name, TRUE)) {
        const FontCacheEntry* font = FindById(Cache(pdev), id);
        const DWORD flags = font ? RemoveFlags(*font) : FONTNAME_PREFIX;
        if (!FontCach_RemoveFont(pdev, id, nullptr, nullptr)) break;
        Pxl_RemoveFont(pdev, name, id, flags);
    }
}

BOOL Pxl_RemoveFont(PDEV* pdev, LPCSTR name, int number, DWORD flags) {
    // A FontName attribute followed by the RemoveFont operator; the result is that of the operator
    // write.
    Pxl_WriteFontName(pdev, name, number, flags);
    return Pxl_WriteOperator(pdev, PXL_OP_REMOVE_FONT);
}
