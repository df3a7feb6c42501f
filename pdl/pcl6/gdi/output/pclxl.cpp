// The PCL XL encoder primitives. Each token goes to the job in one
// Spool_Write, so that the page prologue the sink may write first never
// lands inside a token.
#include <windows.h>

#include <bit>
#include <cstring>

#include "pcl6/gdi/base/dbgassert.h"
#include "pcl6/gdi/base/debugfile.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/output/outbuf.h"
#include "pcl6/gdi/output/pclxl.h"
#include "pcl6/intrface/util.h"

// Point arrays go into the stream as they lie in memory.
static_assert(std::endian::native == std::endian::little);
// Pxl_WriteAbsPolyline sends count * 4 bytes straight from the POINTS array, so each point must be
// exactly two 16-bit coordinates, x then y.
static_assert(sizeof(POINTS) == 4);

namespace {

// A small token under construction.
class Token {
public:
    // A byte past the 32-byte buffer is dropped. The tokens built in this file take at most 11
    // bytes.
    Token& Byte(unsigned value) {
        if (length_ < sizeof(bytes_)) bytes_[length_++] = BYTE(value);
        return *this;
    }
    // Low byte first: 0x1234 gives 34 12.
    Token& U16(unsigned value) { return Byte(value).Byte(value >> 8); }
    // Low half first, so 0x12345678 gives 78 56 34 12.
    Token& U32(DWORD value) { return U16(value & 0xFFFF).U16(value >> 16); }
    // The float's IEEE bits as a little-endian uint32: 1.0f is 0x3F800000, sent as 00 00 80 3F.
    Token& Real(float value) { return U32(std::bit_cast<DWORD>(value)); }
    // Every attribute token ends this way, after its tagged value.
    Token& Attribute(BYTE id) { return Byte(PXL_TAG_ATTR_UBYTE).Byte(id); }
    BOOL WriteTo(PDEV* pdev) const { return Spool_Write(pdev, bytes_, length_); }

private:
    BYTE bytes_[32];
    DWORD length_ = 0;
};

// The tag of a scalar type code; 0 for an unknown code.
BYTE ScalarTag(int typeCode) {
    switch (typeCode) {
        case PXL_TYPE_UBYTE: return PXL_TAG_UBYTE;
        case PXL_TYPE_UINT16: return PXL_TAG_UINT16;
        case PXL_TYPE_UINT32: return PXL_TAG_UINT32;
        case PXL_TYPE_SINT16: return PXL_TAG_SINT16;
        case PXL_TYPE_SINT32: return PXL_TAG_SINT32;
        default: return 0;
    }
}

BYTE PairTag(int typeCode) {
    switch (typeCode) {
        case PXL_TYPE_UBYTE_XY: return PXL_TAG_UBYTE_XY;
        case PXL_TYPE_UINT16_XY: return PXL_TAG_UINT16_XY;
        case PXL_TYPE_UINT32_XY: return PXL_TAG_UINT32_XY;
        case PXL_TYPE_SINT16_XY: return PXL_TAG_SINT16_XY;
        case PXL_TYPE_SINT32_XY: return PXL_TAG_SINT32_XY;
        default: return 0;
    }
}

// A number in the width of its tag's type.
void Number(Token& token, BYTE tag, LONG value) {
    // The tag alone picks the width: ubyte takes one byte, the 32-bit types take four, and the
    // rest (uint16, sint16 and their pairs) take two. The value is cut to that width, so -1 as
    // sint16 is FF FF and 300 as ubyte is 2C.
    switch (tag) {
        case PXL_TAG_UBYTE:
        case PXL_TAG_UBYTE_XY: token.Byte(DWORD(value)); break;
        case PXL_TAG_UINT32:
        case PXL_TAG_SINT32:
        case PXL_TAG_UINT32_XY:
        case PXL_TAG_SINT32_XY: token.U32(DWORD(value)); break;
        default: token.U16(DWORD(value)); break;
    }
}

// The range of one LineRelPath step, which the stream carries as a signed byte.
bool FitsSignedByte(LONG value) { return value >= -128 && value <= 127; }

// The debug text log shows the characters of text arrays.
void LogCharacter(PDEV* pdev, UINT16 code, DWORD flags) {
    GraphicsStateCache& gs = pdev->Job.Gstate;
    if (!gs.TextLog) return;
    BYTE text[2];
    DWORD length = 0;
    const BYTE high = BYTE(code >> 8), low = BYTE(code);
    // A single-byte code is logged through Pxl_LogChar. A two-byte code is logged raw, as both
    // bytes, or only the low byte when the high byte is 0.
    if (!(flags & PXL_CHAR_TWO_BYTES)) {
        text[length++] = Pxl_LogChar(low);
    } else if (high) {
        text[length++] = high;
        text[length++] = low;
    } else {
        text[length++] = low;
    }
    Dbg_WriteFile(pdev, gs.DebugFile, text, length);
}

}  // namespace

// Example: value 300, attribute 0x31, PXL_TYPE_UINT16 gives C1 2C 01 F8 31.
BOOL Pxl_WriteAttr(PDEV* pdev, LONG value, BYTE attributeId, int typeCode) {
    BYTE tag = ScalarTag(typeCode);
    // The fallback keeps the token well formed, so the stream can still be parsed after the check
    // fires.
    if (!tag) {
        Dbg_Assert(pdev, "pclxl", __LINE__);
        tag = PXL_TAG_SINT16;
    }
    Token token;
    token.Byte(tag);
    Number(token, tag, value);
    return token.Attribute(attributeId).WriteTo(pdev);
}

// x and y take the same width; for instance, sint16_xy (-1, 2) gives D3 FF FF 02 00 F8 id.
BOOL Pxl_WriteAttrXY(PDEV* pdev, LONG x, LONG y, BYTE attributeId, int typeCode) {
    BYTE tag = PairTag(typeCode);
    if (!tag) {
        Dbg_Assert(pdev, "pclxl", __LINE__);
        tag = PXL_TAG_SINT16_XY;
    }
    Token token;
    token.Byte(tag);
    Number(token, tag, x);
    Number(token, tag, y);
    return token.Attribute(attributeId).WriteTo(pdev);
}

BOOL Pxl_WriteRealAttr(PDEV* pdev, float value, BYTE attributeId) {
    return Token().Byte(PXL_TAG_REAL32).Real(value).Attribute(attributeId).WriteTo(pdev);
}

BOOL Pxl_WriteRealXYAttr(PDEV* pdev, float x, float y, BYTE attributeId) {
    return Token().Byte(PXL_TAG_REAL32_XY).Real(x).Real(y).Attribute(attributeId).WriteTo(pdev);
}

// An operator is its bare byte, with no tag; it acts on the attributes written just before it.
BOOL Pxl_WriteOperator(PDEV* pdev, BYTE operatorId) { return Spool_Write(pdev, &operatorId, 1); }

BOOL Pxl_WritePointAttr(PDEV* pdev, const POINTS* point, BYTE attributeId) {
    return Spool_WriteXYAttr(pdev, point, attributeId);
}

// 255 gives FB FF; 256 gives FA 00 01 00 00.
BOOL Pxl_WriteDataLength(PDEV* pdev, DWORD length) {
    Token token;
    if (length < 256)
        token.Byte(PXL_TAG_DATA_BYTE).Byte(length);
    else
        token.Byte(PXL_TAG_DATA).U32(length);
    return token.WriteTo(pdev);
}

// Example: a count of 300 gives the array tag, then C1 2C 01.
BOOL Pxl_WriteArrayHeader(PDEV* pdev, BYTE arrayTag, DWORD count) {
    Token token;
    token.Byte(arrayTag);
    if (count <= 255)
        token.Byte(PXL_TAG_UBYTE).Byte(count);
    else
        token.Byte(PXL_TAG_UINT16).U16(count);
    return token.WriteTo(pdev);
}

// Unlike every other number here, a two-byte code goes high byte first. Code 0x3042 with
// PXL_CHAR_TAG and PXL_CHAR_TWO_BYTES gives C1 30 42 F8 A2. Inside an array there is no CharCode
// attribute, and the log is written only when pdev is given.
BOOL Pxl_WriteCharCode(PDEV* pdev, UINT16 code, DWORD flags) {
    Token token;
    const bool twoBytes = (flags & PXL_CHAR_TWO_BYTES) != 0;
    if (flags & PXL_CHAR_TAG) token.Byte(twoBytes ? PXL_TAG_UINT16 : PXL_TAG_UBYTE);
    if (twoBytes) token.Byte(code >> 8);
    token.Byte(code & 0xFF);
    if (flags & PXL_CHAR_IN_ARRAY) {
        if (pdev) LogCharacter(pdev, code, flags);
    } else {
        token.Attribute(PXL_ATTR_CHAR_CODE);
    }
    return token.WriteTo(pdev);
}

// Bytes below 0x80 pass unchanged. Four high bytes become plain punctuation, and every other high
// byte becomes 'X', so the log stays 7-bit.
BYTE Pxl_LogChar(BYTE code) {
    if (code < 0x80) return code;
    switch (code) {
        case 0x91: return '\'';
        case 0x93:
        case 0x94: return '"';
        case 0x96: return '-';
        default: return 'X';
    }
}

BOOL Pxl_SetCursor(PDEV* pdev, LONG x, LONG y) {
    // The coordinates are cut to 16 bits, the sint16_xy range of Point.
    const POINTS point = {SHORT(x), SHORT(y)};
    Spool_WriteXYAttr(pdev, &point, PXL_ATTR_POINT);
    return Pxl_WriteOperator(pdev, PXL_OP_SET_CURSOR);
}

BOOL Pxl_NewPath(PDEV* pdev) { return Pxl_WriteOperator(pdev, PXL_OP_NEW_PATH); }

BOOL Pxl_WriteBoundingBox(PDEV* pdev, const RECTL* box) {
    if (!box) return FALSE;
    // Each edge goes out as the low 16 bits of its value, so -1 is FF FF.
    return Token()
        .Byte(PXL_TAG_SINT16_BOX)
        .U16(DWORD(box->left))
        .U16(DWORD(box->top))
        .U16(DWORD(box->right))
        .U16(DWORD(box->bottom))
        .Attribute(PXL_ATTR_BOUNDING_BOX)
        .WriteTo(pdev);
}

BOOL Pxl_SetClipRect(PDEV* pdev, const RECTL* box) {
    if (!box) return FALSE;
    // The rectangle must be the only figure of the path, so NewPath comes first; SetClipReplace
    // then makes its interior the whole clip region.
    Pxl_NewPath(pdev);
    Pxl_WriteBoundingBox(pdev, box);
    Pxl_WriteOperator(pdev, PXL_OP_RECTANGLE_PATH);
    Pxl_WriteAttr(pdev, PXL_CLIP_REGION_INTERIOR, PXL_ATTR_CLIP_REGION, PXL_TYPE_UBYTE);
    return Pxl_WriteOperator(pdev, PXL_OP_SET_CLIP_REPLACE);
}

BOOL Pxl_WriteRgbColor(PDEV* pdev, COLORREF color) {
    // The tag C8 and length 3 as uint16 (C1 03 00), then the red, green and blue bytes.
    return Token()
        .Byte(PXL_TAG_UBYTE_ARRAY)
        .Byte(PXL_TAG_UINT16)
        .U16(3)
        .Byte(GetRValue(color))
        .Byte(GetGValue(color))
        .Byte(GetBValue(color))
        .Attribute(PXL_ATTR_RGB_COLOR)
        .WriteTo(pdev);
}

BOOL Pxl_WriteAbsPolyline(PDEV* pdev, const POINTS* points, DWORD count, BYTE operatorId) {
    // A null or empty array writes nothing.
    if (!points || count == 0) return FALSE;
    Pxl_WriteAttr(pdev, LONG(count), PXL_ATTR_NUMBER_OF_POINTS, PXL_TYPE_UINT16);
    Pxl_WriteAttr(pdev, PXL_POINT_TYPE_SINT16, PXL_ATTR_POINT_TYPE, PXL_TYPE_UBYTE);
    Pxl_WriteOperator(pdev, operatorId);
    Pxl_WriteDataLength(pdev, count * 4);
    return Spool_Write(pdev, points, count * 4);
}

BOOL Pxl_WritePolyline(PDEV* pdev, DWORD count, const POINTS* points) {
    if (!pdev || !points || count == 0) return FALSE;
    BOOL result = Pxl_SetCursor(pdev, points[0].x, points[0].y);
    // The steps between points: count 1 leaves 0, and the loop below does not run.
    const DWORD further = count - 1;

    // The relative steps, two signed bytes each.
    BYTE* pairs = pdev->Job.Encoder.PolylineScratch;
    BYTE* allocated = nullptr;
    // Up to PXL_POLYLINE_SCRATCH_POINTS steps fit the PDEV's scratch; a longer polyline takes a
    // buffer of its own for this call.
    if (further > PXL_POLYLINE_SCRATCH_POINTS) {
        allocated = static_cast<BYTE*>(Util_GlobalAlloc(nullptr, further * 4));
        if (!allocated) {
            Dbg_Assert(pdev, "pclxl", __LINE__);
            return result;
        }
        pairs = allocated;
    }

    // Walk the points while each step fits a signed byte; a point equal to
    // the one before adds no step.
    DWORD walked = 0, pairCount = 0, i = 1;
    for (; i < count; ++i) {
        const LONG dx = LONG(points[i].x) - points[i - 1].x;
        const LONG dy = LONG(points[i].y) - points[i - 1].y;
        if (!FitsSignedByte(dx) || !FitsSignedByte(dy)) break;
        ++walked;
        if (dx || dy) {
            pairs[2 * pairCount] = BYTE(dx);
            pairs[2 * pairCount + 1] = BYTE(dy);
            ++pairCount;
        }
    }

    // Example: after (0,0) come seven points each 5 to the right, then (500,0). Seven steps fit,
    // the eighth (dx 465) stops the walk at i 8, and since 7 > 4 the first seven go out as
    // LineRelPath. With four or fewer short steps before the break, the whole polyline goes out as
    // LinePath instead.
    const bool reachedEnd = i == count;
    if (reachedEnd || walked > 4) {
        // Only repeated points were walked (count 1, for instance), so one zero step keeps the
        // LineRelPath from being empty.
        if (pairCount == 0) {
            pairs[0] = pairs[1] = 0;
            pairCount = 1;
        }
        Pxl_WriteAttr(pdev, LONG(pairCount), PXL_ATTR_NUMBER_OF_POINTS, PXL_TYPE_UINT16);
        Pxl_WriteAttr(pdev, PXL_POINT_TYPE_SBYTE, PXL_ATTR_POINT_TYPE, PXL_TYPE_UBYTE);
        Pxl_WriteOperator(pdev, PXL_OP_LINE_REL_PATH);
        Pxl_WriteDataLength(pdev, pairCount * 2);
        result = Spool_Write(pdev, pairs, pairCount * 2);
        // The relative steps end at points[i - 1], so the absolute part starts at points[i], the
        // first point out of signed-byte reach.
        if (!reachedEnd) result = Pxl_WriteAbsPolyline(pdev, points + i, count - i, PXL_OP_LINE_PATH);
    } else {
        // Too few short steps to be worth a relative segment.
        result = Pxl_WriteAbsPolyline(pdev, points + 1, further, PXL_OP_LINE_PATH);
    }
    // The scratch buffer in the PDEV is kept; only a buffer taken for this call is freed.
    if (allocated) Util_GlobalFree(nullptr, allocated);
    return result;
}
