// GDI+ as a program sees it: the flat functions of gdiplus.dll (namespace
// Gdiplus::DllExports) and, over them, the C++ classes of namespace Gdiplus,
// header-only as Windows ships them. Only images are here: loading a bitmap
// from a file, a stream or a resource, its frames and properties, and drawing
// it into a device context with image attributes.
//
// Every function returns a Status. The classes keep the last failure of a
// method, which GetLastStatus returns and clears.
#pragma once
#include "windows.h"
#include "objidl.h"

#define WINGDIPAPI
#define GDIPCONST const

// The objects behind the classes; opaque to programs.
class GpImage {};
class GpBitmap : public GpImage {};
class GpGraphics {};
class GpImageAttributes {};

// Identifiers of frame dimensions: an animated GIF's frames are in time, a
// still picture has one page.
// {6AEDBD6D-3FB5-418A-83A6-7F45229DC872}
inline constexpr GUID FrameDimensionTime = {
    0x6AEDBD6D, 0x3FB5, 0x418A, {0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72}};
// {84236F7B-3BD3-428F-8DAB-4EA1439CA315}
inline constexpr GUID FrameDimensionResolution = {
    0x84236F7B, 0x3BD3, 0x428F, {0x8D, 0xAB, 0x4E, 0xA1, 0x43, 0x9C, 0xA3, 0x15}};
// {7462DC86-6180-4C7E-8E3F-EE7333A7A483}
inline constexpr GUID FrameDimensionPage = {
    0x7462DC86, 0x6180, 0x4C7E, {0x8E, 0x3F, 0xEE, 0x73, 0x33, 0xA7, 0xA4, 0x83}};

// Property item types and the tags an image can carry.
#define PropertyTagTypeByte 1
#define PropertyTagTypeASCII 2
#define PropertyTagTypeShort 3
#define PropertyTagTypeLong 4
#define PropertyTagTypeRational 5
#define PropertyTagTypeUndefined 7
#define PropertyTagTypeSLONG 9
#define PropertyTagTypeSRational 10
// A GIF's frame delays: one LONG per frame, in hundredths of a second.
#define PropertyTagFrameDelay 0x5100
// A GIF's repeat count (SHORT; 0 repeats for ever).
#define PropertyTagLoopCount 0x5101

namespace Gdiplus {

typedef float REAL;
typedef DWORD ARGB;
typedef ULONG PROPID;

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
    ProfileNotFound = 21
};
typedef Status GpStatus;

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};
typedef Unit GpUnit;

// Which drawing an image attribute applies to. Images use the bitmap
// settings when any is made, else the default ones.
enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    ColorAdjustTypeCount = 5,
    ColorAdjustTypeAny = 6
};

struct PropertyItem {
    PROPID id;
    ULONG length;  // bytes at value
    WORD type;     // PropertyTagType*
    VOID* value;
};

// Asked during drawing; TRUE stops it (Aborted).
typedef BOOL(CALLBACK* ImageAbort)(VOID*);
typedef ImageAbort DrawImageAbort;

// --- Start-up -------------------------------------------------------------------

enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };
typedef VOID(WINAPI* DebugEventProc)(DebugEventLevel level, CHAR* message);
typedef Status(WINAPI* NotificationHookProc)(ULONG_PTR* token);
typedef VOID(WINAPI* NotificationUnhookProc)(ULONG_PTR token);

struct GdiplusStartupInput {
    UINT32 GdiplusVersion;  // 1 (or 2)
    DebugEventProc DebugEventCallback;
    BOOL SuppressBackgroundThread;  // then the caller runs the hooks of GdiplusStartupOutput
    BOOL SuppressExternalCodecs;
    GdiplusStartupInput(DebugEventProc debugEventCallback = NULL, BOOL suppressBackgroundThread = FALSE,
                        BOOL suppressExternalCodecs = FALSE)
        : GdiplusVersion(1),
          DebugEventCallback(debugEventCallback),
          SuppressBackgroundThread(suppressBackgroundThread),
          SuppressExternalCodecs(suppressExternalCodecs) {}
};

struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook;
    NotificationUnhookProc NotificationUnhook;
};

// Starts GDI+ for the caller and gives it a token for GdiplusShutdown. Until
// a start-up, making images, graphics and attributes fails with
// GdiplusNotInitialized; every start-up is matched by a shut-down.
// InvalidParameter for no token or no input (or no output when the
// background thread is suppressed), UnsupportedGdiplusVersion for a version
// other than 1 and 2.
extern "C" Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                        GdiplusStartupOutput* output);
// Ends the start-up of that token; unknown tokens are ignored.
extern "C" VOID WINAPI GdiplusShutdown(ULONG_PTR token);

// --- Geometry and colour ------------------------------------------------------------

class Point {
public:
    Point() : X(0), Y(0) {}
    Point(INT x, INT y) : X(x), Y(y) {}
    INT X, Y;
};

class PointF {
public:
    PointF() : X(0), Y(0) {}
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    REAL X, Y;
};

class Rect {
public:
    Rect() : X(0), Y(0), Width(0), Height(0) {}
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
    INT GetLeft() const { return X; }
    INT GetTop() const { return Y; }
    INT GetRight() const { return X + Width; }
    INT GetBottom() const { return Y + Height; }
    INT X, Y, Width, Height;
};

class RectF {
public:
    RectF() : X(0), Y(0), Width(0), Height(0) {}
    RectF(REAL x, REAL y, REAL width, REAL height) : X(x), Y(y), Width(width), Height(height) {}
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    REAL X, Y, Width, Height;
};

// A colour with alpha, 0xAARRGGBB; the default is opaque black.
class Color {
public:
    enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
    enum : ARGB { Black = 0xFF000000, White = 0xFFFFFFFF, Transparent = 0x00FFFFFF };
    Color() : Argb(Black) {}
    Color(BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : Argb(MakeARGB(a, r, g, b)) {}
    Color(ARGB argb) : Argb(argb) {}
    BYTE GetAlpha() const { return BYTE(Argb >> AlphaShift); }
    BYTE GetA() const { return GetAlpha(); }
    BYTE GetRed() const { return BYTE(Argb >> RedShift); }
    BYTE GetR() const { return GetRed(); }
    BYTE GetGreen() const { return BYTE(Argb >> GreenShift); }
    BYTE GetG() const { return GetGreen(); }
    BYTE GetBlue() const { return BYTE(Argb >> BlueShift); }
    BYTE GetB() const { return GetBlue(); }
    ARGB GetValue() const { return Argb; }
    VOID SetValue(ARGB argb) { Argb = argb; }
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return (ARGB(a) << AlphaShift) | (ARGB(r) << RedShift) | (ARGB(g) << GreenShift) | (ARGB(b) << BlueShift);
    }

protected:
    ARGB Argb;
};

// --- The flat functions --------------------------------------------------------

namespace DllExports {
extern "C" {

// Images. The decoders read BMP, PNG, JPEG and GIF. A missing file gives
// FileNotFound (AccessDenied, Win32Error for other failures to read it); data
// of no known format UnknownImageFormat; data of a known format that is
// malformed or cut short InvalidParameter; an image too large to hold
// OutOfMemory. A stream is read from its seek pointer to its end. A bitmap
// resource is an RT_BITMAP of the module (Win32Error, with the last error of
// FindResourceW, when there is none).
GpStatus WINGDIPAPI GdipLoadImageFromFile(GDIPCONST WCHAR* filename, GpImage** image);
GpStatus WINGDIPAPI GdipLoadImageFromStream(IStream* stream, GpImage** image);
GpStatus WINGDIPAPI GdipCreateBitmapFromFile(GDIPCONST WCHAR* filename, GpBitmap** bitmap);
GpStatus WINGDIPAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap);
GpStatus WINGDIPAPI GdipCreateBitmapFromResource(HINSTANCE hInstance, GDIPCONST WCHAR* lpBitmapName, GpBitmap** bitmap);
GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image);
// The size in pixels; a GIF's is its logical screen.
GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width);
GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height);
// A pixel of the active frame, not premultiplied.
GpStatus WINGDIPAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
// Frames: a GIF has FrameDimensionTime with a frame per image, each the
// composition of the images up to it; other images FrameDimensionPage with
// one frame. The list's count must be the number of dimensions.
GpStatus WINGDIPAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count);
GpStatus WINGDIPAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensionIDs, UINT count);
GpStatus WINGDIPAPI GdipImageGetFrameCount(GpImage* image, GDIPCONST GUID* dimensionID, UINT* count);
GpStatus WINGDIPAPI GdipImageSelectActiveFrame(GpImage* image, GDIPCONST GUID* dimensionID, UINT frameIndex);
// Properties: the item (PropertyItem, then its value) needs the size
// GdipGetPropertyItemSize gives; PropertyNotFound for a tag the image lacks.
GpStatus WINGDIPAPI GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size);
GpStatus WINGDIPAPI GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize, PropertyItem* buffer);

// Graphics on a device context: images are drawn in its logical units, alpha
// blended over what the DC holds (AlphaBlend), each destination pixel taking
// the source pixel under its centre. Natural size is one pixel per pixel.
// Source rectangles are in pixels (UnitPixel; other units NotImplemented);
// negative widths or heights mirror. A failure of GDI gives Win32Error.
GpStatus WINGDIPAPI GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics);
GpStatus WINGDIPAPI GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y);
GpStatus WINGDIPAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y);
GpStatus WINGDIPAPI GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height);
GpStatus WINGDIPAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height);
GpStatus WINGDIPAPI GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL srcx, REAL srcy,
                                           REAL srcwidth, REAL srcheight, GpUnit srcUnit);
GpStatus WINGDIPAPI GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT srcx, INT srcy,
                                            INT srcwidth, INT srcheight, GpUnit srcUnit);
GpStatus WINGDIPAPI GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                                          REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                                          GpUnit srcUnit, GDIPCONST GpImageAttributes* imageAttributes,
                                          DrawImageAbort callback, VOID* callbackData);
GpStatus WINGDIPAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                                           INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                           GpUnit srcUnit, GDIPCONST GpImageAttributes* imageAttributes,
                                           DrawImageAbort callback, VOID* callbackData);

// Image attributes. Gamma (greater than 0) maps each colour channel c of an
// image, not its alpha, to 255 * (c / 255) ^ gamma, rounded: below 1 lightens.
GpStatus WINGDIPAPI GdipCreateImageAttributes(GpImageAttributes** imageattr);
GpStatus WINGDIPAPI GdipDisposeImageAttributes(GpImageAttributes* imageattr);
GpStatus WINGDIPAPI GdipSetImageAttributesGamma(GpImageAttributes* imageattr, ColorAdjustType type, BOOL enableFlag,
                                                REAL gamma);

}  // extern "C"
}  // namespace DllExports

// --- The classes -----------------------------------------------------------------

class Graphics;

class Image {
public:
    Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) : nativeImage(NULL) {
        (void)useEmbeddedColorManagement;
        lastResult = DllExports::GdipLoadImageFromFile(filename, &nativeImage);
    }
    Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) : nativeImage(NULL) {
        (void)useEmbeddedColorManagement;
        lastResult = DllExports::GdipLoadImageFromStream(stream, &nativeImage);
    }
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) {
        return new Image(filename, useEmbeddedColorManagement);
    }
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) {
        return new Image(stream, useEmbeddedColorManagement);
    }
    virtual ~Image() { DllExports::GdipDisposeImage(nativeImage); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    UINT GetWidth() {
        UINT width = 0;
        SetStatus(DllExports::GdipGetImageWidth(nativeImage, &width));
        return width;
    }
    UINT GetHeight() {
        UINT height = 0;
        SetStatus(DllExports::GdipGetImageHeight(nativeImage, &height));
        return height;
    }
    UINT GetFrameDimensionsCount() {
        UINT count = 0;
        SetStatus(DllExports::GdipImageGetFrameDimensionsCount(nativeImage, &count));
        return count;
    }
    Status GetFrameDimensionsList(GUID* dimensionIDs, UINT count) {
        return SetStatus(DllExports::GdipImageGetFrameDimensionsList(nativeImage, dimensionIDs, count));
    }
    UINT GetFrameCount(const GUID* dimensionID) {
        UINT count = 0;
        SetStatus(DllExports::GdipImageGetFrameCount(nativeImage, dimensionID, &count));
        return count;
    }
    Status SelectActiveFrame(const GUID* dimensionID, UINT frameIndex) {
        return SetStatus(DllExports::GdipImageSelectActiveFrame(nativeImage, dimensionID, frameIndex));
    }
    UINT GetPropertyItemSize(PROPID propId) {
        UINT size = 0;
        SetStatus(DllExports::GdipGetPropertyItemSize(nativeImage, propId, &size));
        return size;
    }
    Status GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer) {
        return SetStatus(DllExports::GdipGetPropertyItem(nativeImage, propId, propSize, buffer));
    }
    // The last failure of a method of this object (Ok when none), which it clears.
    Status GetLastStatus() const {
        Status last = lastResult;
        lastResult = Ok;
        return last;
    }

protected:
    Image() : nativeImage(NULL), lastResult(Ok) {}
    Status SetStatus(Status status) const {
        if (status != Ok) lastResult = status;
        return status;
    }
    GpImage* nativeImage;
    mutable Status lastResult;
    friend class Graphics;
};

class Bitmap : public Image {
public:
    Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) {
        (void)useEmbeddedColorManagement;
        GpBitmap* bitmap = NULL;
        lastResult = DllExports::GdipCreateBitmapFromFile(filename, &bitmap);
        nativeImage = bitmap;
    }
    Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) {
        (void)useEmbeddedColorManagement;
        GpBitmap* bitmap = NULL;
        lastResult = DllExports::GdipCreateBitmapFromStream(stream, &bitmap);
        nativeImage = bitmap;
    }
    Bitmap(HINSTANCE hInstance, const WCHAR* bitmapName) {
        GpBitmap* bitmap = NULL;
        lastResult = DllExports::GdipCreateBitmapFromResource(hInstance, bitmapName, &bitmap);
        nativeImage = bitmap;
    }
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE) {
        return new Bitmap(filename, useEmbeddedColorManagement);
    }
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE) {
        return new Bitmap(stream, useEmbeddedColorManagement);
    }
    static Bitmap* FromResource(HINSTANCE hInstance, const WCHAR* bitmapName) {
        return new Bitmap(hInstance, bitmapName);
    }
    Status GetPixel(INT x, INT y, Color* color) {
        ARGB argb = 0;
        Status status = SetStatus(DllExports::GdipBitmapGetPixel(static_cast<GpBitmap*>(nativeImage), x, y, &argb));
        if (status == Ok && color) color->SetValue(argb);
        return status;
    }
};

class ImageAttributes {
public:
    ImageAttributes() : nativeImageAttr(NULL) { lastResult = DllExports::GdipCreateImageAttributes(&nativeImageAttr); }
    ~ImageAttributes() { DllExports::GdipDisposeImageAttributes(nativeImageAttr); }
    ImageAttributes(const ImageAttributes&) = delete;
    ImageAttributes& operator=(const ImageAttributes&) = delete;

    Status SetGamma(REAL gamma, ColorAdjustType type = ColorAdjustTypeDefault) {
        return SetStatus(DllExports::GdipSetImageAttributesGamma(nativeImageAttr, type, TRUE, gamma));
    }
    Status ClearGamma(ColorAdjustType type = ColorAdjustTypeDefault) {
        return SetStatus(DllExports::GdipSetImageAttributesGamma(nativeImageAttr, type, FALSE, 0.0f));
    }
    Status GetLastStatus() const {
        Status last = lastResult;
        lastResult = Ok;
        return last;
    }

private:
    Status SetStatus(Status status) const {
        if (status != Ok) lastResult = status;
        return status;
    }
    GpImageAttributes* nativeImageAttr;
    mutable Status lastResult;
    friend class Graphics;
};

class Graphics {
public:
    Graphics(HDC hdc) : nativeGraphics(NULL) { lastResult = DllExports::GdipCreateFromHDC(hdc, &nativeGraphics); }
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    ~Graphics() { DllExports::GdipDeleteGraphics(nativeGraphics); }
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Status DrawImage(Image* image, INT x, INT y) {
        return SetStatus(DllExports::GdipDrawImageI(nativeGraphics, Native(image), x, y));
    }
    Status DrawImage(Image* image, REAL x, REAL y) {
        return SetStatus(DllExports::GdipDrawImage(nativeGraphics, Native(image), x, y));
    }
    Status DrawImage(Image* image, const Point& point) { return DrawImage(image, point.X, point.Y); }
    Status DrawImage(Image* image, const PointF& point) { return DrawImage(image, point.X, point.Y); }
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height) {
        return SetStatus(DllExports::GdipDrawImageRectI(nativeGraphics, Native(image), x, y, width, height));
    }
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
        return SetStatus(DllExports::GdipDrawImageRect(nativeGraphics, Native(image), x, y, width, height));
    }
    Status DrawImage(Image* image, const Rect& rect) {
        return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
    }
    Status DrawImage(Image* image, const RectF& rect) {
        return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
    }
    Status DrawImage(Image* image, INT x, INT y, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit) {
        return SetStatus(DllExports::GdipDrawImagePointRectI(nativeGraphics, Native(image), x, y, srcx, srcy, srcwidth,
                                                             srcheight, srcUnit));
    }
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, Unit srcUnit) {
        return SetStatus(DllExports::GdipDrawImagePointRect(nativeGraphics, Native(image), x, y, srcx, srcy, srcwidth,
                                                            srcheight, srcUnit));
    }
    Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                     const ImageAttributes* imageAttributes = NULL, DrawImageAbort callback = NULL,
                     VOID* callbackData = NULL) {
        return SetStatus(DllExports::GdipDrawImageRectRectI(
            nativeGraphics, Native(image), destRect.X, destRect.Y, destRect.Width, destRect.Height, srcx, srcy,
            srcwidth, srcheight, srcUnit, imageAttributes ? imageAttributes->nativeImageAttr : NULL, callback,
            callbackData));
    }
    Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                     Unit srcUnit, const ImageAttributes* imageAttributes = NULL, DrawImageAbort callback = NULL,
                     VOID* callbackData = NULL) {
        return SetStatus(DllExports::GdipDrawImageRectRect(
            nativeGraphics, Native(image), destRect.X, destRect.Y, destRect.Width, destRect.Height, srcx, srcy,
            srcwidth, srcheight, srcUnit, imageAttributes ? imageAttributes->nativeImageAttr : NULL, callback,
            callbackData));
    }
    Status GetLastStatus() const {
        Status last = lastResult;
        lastResult = Ok;
        return last;
    }

private:
    static GpImage* Native(Image* image) { return image ? image->nativeImage : NULL; }
    Status SetStatus(Status status) const {
        if (status != Ok) lastResult = status;
        return status;
    }
    GpGraphics* nativeGraphics;
    mutable Status lastResult;
};

}  // namespace Gdiplus
