// Making images: from a file, from a stream and from a bitmap resource. The
// data is read whole and decoded at once (the stream or file is not kept);
// a GIF shows its first frame. Each creation needs GDI+ started
// (GdiplusNotInitialized), an output pointer (InvalidParameter), and fails
// with the status of the reading or the decoding, the output then null.
#include <new>

#include "gdiplus/gpobjects.h"

using namespace Gdiplus;
using namespace w32::gdiplus;

namespace {

// More than this is refused as OutOfMemory rather than read.
constexpr uint64_t kMostBytes = uint64_t(256) << 20;

Status StatusOfFileError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return FileNotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return AccessDenied;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return OutOfMemory;
        default: return Win32Error;
    }
}

Status ReadFileData(const WCHAR* filename, std::vector<BYTE>& data) {
    HANDLE file =
        CreateFileW(filename, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return StatusOfFileError(GetLastError());
    Status status = Ok;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        status = StatusOfFileError(GetLastError());
    } else if (uint64_t(size.QuadPart) > kMostBytes) {
        status = OutOfMemory;
    } else {
        data.resize(size_t(size.QuadPart));
        DWORD read = 0;
        if (!data.empty() && !ReadFile(file, data.data(), DWORD(data.size()), &read, nullptr))
            status = StatusOfFileError(GetLastError());
        else
            data.resize(read);
    }
    CloseHandle(file);
    return status;
}

// Everything from the seek pointer to the end. A stream that fails to read
// gives GenericError.
Status ReadStreamData(IStream* stream, std::vector<BYTE>& data) {
    constexpr ULONG kChunk = 64 * 1024;
    for (;;) {
        const size_t have = data.size();
        if (have + kChunk > kMostBytes) return OutOfMemory;
        data.resize(have + kChunk);
        ULONG read = 0;
        const HRESULT hr = stream->Read(data.data() + have, kChunk, &read);
        data.resize(have + std::min(read, kChunk));
        if (FAILED(hr)) return GenericError;
        if (read == 0) return Ok;
    }
}

// An image of all the bytes `read` gets from the source (a file name or a
// stream): GdiplusNotInitialized before GdiplusStartup, InvalidParameter
// for no source, OutOfMemory when the bytes cannot be held.
template <class Source>
Status MakeImageFrom(Source source, Status (*read)(Source, std::vector<BYTE>&), ImageObject*& image) {
    image = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    if (!source) return InvalidParameter;
    try {
        std::vector<BYTE> data;
        if (Status status = read(source, data); status != Ok) return status;
        return MakeImage(data.data(), data.size(), image);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

Status MakeImageFromFile(const WCHAR* filename, ImageObject*& image) {
    return MakeImageFrom(filename, ReadFileData, image);
}

Status MakeImageFromStream(IStream* stream, ImageObject*& image) {
    return MakeImageFrom(stream, ReadStreamData, image);
}

}  // namespace

Status w32::gdiplus::StatusOf(codecs::DecodeResult result) {
    switch (result) {
        case codecs::DecodeResult::Ok: return Ok;
        case codecs::DecodeResult::UnknownFormat: return UnknownImageFormat;
        case codecs::DecodeResult::Malformed: return InvalidParameter;
        case codecs::DecodeResult::Unsupported: return NotImplemented;
        case codecs::DecodeResult::TooLarge: return OutOfMemory;
    }
    return GenericError;
}

Status w32::gdiplus::MakeImage(const BYTE* data, size_t size, ImageObject*& image) {
    image = nullptr;
    try {
        auto* made = new ImageObject;
        const Status status = StatusOf(codecs::Decode(data, size, made->decoded));
        if (status != Ok) {
            delete made;
            return status;
        }
        codecs::ComposeTo(made->decoded, made->shown, 0);
        image = made;
        return Ok;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipLoadImageFromFile(GDIPCONST WCHAR* filename, GpImage** image) {
    if (!image) return InvalidParameter;
    ImageObject* made = nullptr;
    const Status status = MakeImageFromFile(filename, made);
    *image = made;
    return status;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromFile(GDIPCONST WCHAR* filename, GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    ImageObject* made = nullptr;
    const Status status = MakeImageFromFile(filename, made);
    *bitmap = made;
    return status;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipLoadImageFromStream(IStream* stream, GpImage** image) {
    if (!image) return InvalidParameter;
    ImageObject* made = nullptr;
    const Status status = MakeImageFromStream(stream, made);
    *image = made;
    return status;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    ImageObject* made = nullptr;
    const Status status = MakeImageFromStream(stream, made);
    *bitmap = made;
    return status;
}

// An RT_BITMAP resource is a packed DIB (the file header left out).
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromResource(HINSTANCE hInstance,
                                                                      GDIPCONST WCHAR* lpBitmapName,
                                                                      GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (!Started()) return GdiplusNotInitialized;
    if (!lpBitmapName) return InvalidParameter;
    HRSRC info = FindResourceW(hInstance, lpBitmapName, RT_BITMAP);
    HGLOBAL loaded = info ? LoadResource(hInstance, info) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data) return Win32Error;
    const DWORD size = SizeofResource(hInstance, info);
    try {
        auto* made = new ImageObject;
        const Status status = StatusOf(w32::codecs::DecodeDib(data, size, made->decoded));
        if (status != Ok) {
            delete made;
            return status;
        }
        w32::codecs::ComposeTo(made->decoded, made->shown, 0);
        *bitmap = made;
        return Ok;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}
