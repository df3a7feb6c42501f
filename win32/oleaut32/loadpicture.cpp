// OleLoadPicture: reads a picture's bytes from a stream and makes a picture
// object of it. BMP, GIF and JPEG data make bitmap pictures; a GIF makes the
// picture of its first image alone, at that image's own size (not its place
// on the logical screen), transparent where its transparent colour is. PNG is
// no picture format here (CTL_E_INVALIDPICTURE), nor is anything that does
// not decode whole.
#include <olectl.h>

#include <algorithm>
#include <new>
#include <vector>

#include "oleaut32/picture.h"

namespace {

// More than this is refused rather than read.
constexpr ULONG kMostBytes = 256u << 20;

// lSize bytes (all the rest when 0) from the seek pointer: the stream's
// error when it fails, CTL_E_INVALIDPICTURE when it has fewer.
HRESULT ReadPictureBytes(IStream* stream, LONG lSize, std::vector<BYTE>& data) {
    constexpr ULONG kChunk = 64 * 1024;
    const ULONG wanted = lSize > 0 ? ULONG(lSize) : 0;
    if (wanted > kMostBytes) return E_OUTOFMEMORY;
    for (;;) {
        const size_t have = data.size();
        const ULONG ask = wanted ? std::min<ULONG>(kChunk, wanted - ULONG(have)) : kChunk;
        if (ask == 0) return S_OK;
        if (have + ask > kMostBytes) return E_OUTOFMEMORY;
        data.resize(have + ask);
        ULONG read = 0;
        const HRESULT hr = stream->Read(data.data() + have, ask, &read);
        read = std::min(read, ask);
        data.resize(have + read);
        if (FAILED(hr)) return hr;
        if (read == 0) return wanted ? CTL_E_INVALIDPICTURE : S_OK;
    }
}

}  // namespace

HRESULT WINAPI OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL fRunmode, REFIID riid, LPVOID* lplpvObj) {
    if (!lplpvObj) return E_POINTER;
    *lplpvObj = nullptr;
    if (!lpstream) return E_POINTER;
    if (riid != IID_IPicture && riid != IID_IUnknown) return E_NOINTERFACE;
    try {
        std::vector<BYTE> data;
        if (HRESULT hr = ReadPictureBytes(lpstream, lSize, data); FAILED(hr)) return hr;
        w32::codecs::DecodedImage image;
        const w32::codecs::ImageFormat format = w32::codecs::Sniff(data.data(), data.size());
        if (format == w32::codecs::ImageFormat::Png || format == w32::codecs::ImageFormat::Unknown)
            return CTL_E_INVALIDPICTURE;
        switch (w32::codecs::Decode(data.data(), data.size(), image)) {
            case w32::codecs::DecodeResult::Ok: break;
            case w32::codecs::DecodeResult::TooLarge: return E_OUTOFMEMORY;
            default: return CTL_E_INVALIDPICTURE;
        }
        IPicture* picture = w32::ole::MakeBitmapPicture(std::move(image.frames.front()), !fRunmode);
        if (!picture) return E_OUTOFMEMORY;
        *lplpvObj = picture;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
