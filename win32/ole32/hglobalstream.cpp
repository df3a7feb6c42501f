// Streams over global memory (CreateStreamOnHGlobal): an IStream whose bytes
// are those of a GlobalAlloc block. The stream's size starts as the block's
// and is kept apart from it: writing past the end or SetSize grows the block
// (GlobalReAlloc with GMEM_MOVEABLE, which may give a fixed block a new
// handle; GetHGlobalFromStream gives the current one), and the bytes that
// growing adds read as zeros; shrinking leaves the block as it is. Sizes
// and positions stay within 32 bits, as for Windows' memory streams.
//
// A clone shares the block, the size and the delete-on-release choice with
// its original and has a seek pointer of its own; with fDeleteOnRelease the
// block is freed when the last of them is released. The block is locked
// only while a call reads or writes it.
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "ole32/comobject.h"

namespace {

// Answered only by these streams, so that GetHGlobalFromStream knows them.
// {4A8E1D52-6F0B-4C3E-9D27-0B5E8A1F3C64}
constexpr IID kHGlobalStreamIID = {0x4A8E1D52, 0x6F0B, 0x4C3E, {0x9D, 0x27, 0x0B, 0x5E, 0x8A, 0x1F, 0x3C, 0x64}};

constexpr ULONGLONG kMostSize = 0xFFFFFFFFull;

// The block and the stream's size, shared by a stream and its clones.
struct Store {
    std::atomic<ULONG> references{1};
    std::mutex lock;
    HGLOBAL block = nullptr;
    ULONGLONG size = 0;
    bool deleteOnRelease = false;

    void AddRef() { ++references; }
    void Release() {
        if (--references) return;
        if (deleteOnRelease) GlobalFree(block);
        delete this;
    }

    // Makes the stream newSize bytes long (lock held). Bytes it adds are zero.
    bool Resize(ULONGLONG newSize) {
        if (newSize > kMostSize) return false;
        if (newSize > size) {
            if (newSize > GlobalSize(block)) {
                HGLOBAL grown = GlobalReAlloc(block, SIZE_T(newSize), GMEM_MOVEABLE);
                if (!grown) return false;
                block = grown;
            }
            BYTE* data = static_cast<BYTE*>(GlobalLock(block));
            if (!data) return false;
            std::memset(data + size, 0, size_t(newSize - size));
            GlobalUnlock(block);
        }
        size = newSize;
        return true;
    }
};

class HGlobalStream final : public w32::ComObject<IStream> {
public:
    HGlobalStream(Store* store, ULONGLONG position) : store_(store), position_(position) {}

    // Fewer bytes than asked at the end of the stream, none past it: S_OK.
    STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead) *pcbRead = 0;
        if (!pv) return STG_E_INVALIDPOINTER;
        std::lock_guard lock(store_->lock);
        const ULONG n = position_ < store_->size ? ULONG(std::min<ULONGLONG>(cb, store_->size - position_)) : 0;
        if (n) {
            const BYTE* data = static_cast<const BYTE*>(GlobalLock(store_->block));
            if (!data) return E_OUTOFMEMORY;
            std::memcpy(pv, data + position_, n);
            GlobalUnlock(store_->block);
        }
        position_ += n;
        if (pcbRead) *pcbRead = n;
        return S_OK;
    }

    // STG_E_MEDIUMFULL when the block cannot grow, nothing written.
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (pcbWritten) *pcbWritten = 0;
        if (!pv) return STG_E_INVALIDPOINTER;
        if (cb == 0) return S_OK;
        std::lock_guard lock(store_->lock);
        const ULONGLONG end = position_ + cb;
        if (end > store_->size && !store_->Resize(end)) return STG_E_MEDIUMFULL;
        BYTE* data = static_cast<BYTE*>(GlobalLock(store_->block));
        if (!data) return STG_E_MEDIUMFULL;
        std::memcpy(data + position_, pv, cb);
        GlobalUnlock(store_->block);
        position_ = end;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }

    // The end is no limit (a later write fills the gap with zeros); before
    // the start, past 32 bits or an unknown origin is STG_E_INVALIDFUNCTION,
    // the pointer unchanged.
    STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
        std::lock_guard lock(store_->lock);
        LONGLONG base = 0;
        switch (dwOrigin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = LONGLONG(position_); break;
            case STREAM_SEEK_END: base = LONGLONG(store_->size); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        LONGLONG target = 0;
        if (__builtin_add_overflow(base, dlibMove.QuadPart, &target) || target < 0 || ULONGLONG(target) > kMostSize)
            return STG_E_INVALIDFUNCTION;
        position_ = ULONGLONG(target);
        if (plibNewPosition) plibNewPosition->QuadPart = position_;
        return S_OK;
    }

    // The seek pointer stays where it is.
    STDMETHODIMP SetSize(ULARGE_INTEGER libNewSize) override {
        if (libNewSize.QuadPart > kMostSize) return STG_E_INVALIDFUNCTION;
        std::lock_guard lock(store_->lock);
        return store_->Resize(libNewSize.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }

    // Reads up to cb bytes here and writes them to pstm; the seek pointer
    // moves past what was read. A failing write gives its error.
    STDMETHODIMP CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten) override {
        if (pcbRead) pcbRead->QuadPart = 0;
        if (pcbWritten) pcbWritten->QuadPart = 0;
        if (!pstm) return STG_E_INVALIDPOINTER;
        std::vector<BYTE> bytes;
        {
            std::lock_guard lock(store_->lock);
            const ULONGLONG available = position_ < store_->size ? store_->size - position_ : 0;
            const ULONGLONG n = std::min(cb.QuadPart, available);
            if (n) {
                try {
                    bytes.resize(size_t(n));
                } catch (const std::bad_alloc&) {
                    return E_OUTOFMEMORY;
                }
                const BYTE* data = static_cast<const BYTE*>(GlobalLock(store_->block));
                if (!data) return E_OUTOFMEMORY;
                std::memcpy(bytes.data(), data + position_, bytes.size());
                GlobalUnlock(store_->block);
                position_ += n;
            }
        }
        // The target may be a clone of this stream: its lock is not held here.
        ULONG written = 0;
        const HRESULT hr = bytes.empty() ? S_OK : pstm->Write(bytes.data(), ULONG(bytes.size()), &written);
        if (pcbRead) pcbRead->QuadPart = bytes.size();
        if (pcbWritten) pcbWritten->QuadPart = written;
        return FAILED(hr) ? hr : S_OK;
    }

    // Memory streams have nothing to commit or revert and lock no regions.
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

    // No name, STGTY_STREAM, the size; everything else zero.
    STDMETHODIMP Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
        if (!pstatstg) return STG_E_INVALIDPOINTER;
        if (grfStatFlag != STATFLAG_DEFAULT && grfStatFlag != STATFLAG_NONAME) return STG_E_INVALIDFLAG;
        std::lock_guard lock(store_->lock);
        std::memset(pstatstg, 0, sizeof(*pstatstg));
        pstatstg->type = STGTY_STREAM;
        pstatstg->cbSize.QuadPart = store_->size;
        return S_OK;
    }

    STDMETHODIMP Clone(IStream** ppstm) override {
        if (!ppstm) return STG_E_INVALIDPOINTER;
        *ppstm = nullptr;
        std::lock_guard lock(store_->lock);
        auto* clone = new (std::nothrow) HGlobalStream(store_, position_);
        if (!clone) return E_OUTOFMEMORY;
        store_->AddRef();
        *ppstm = clone;
        return S_OK;
    }

    HGLOBAL Block() {
        std::lock_guard lock(store_->lock);
        return store_->block;
    }

private:
    ~HGlobalStream() override { store_->Release(); }

    bool Implements(REFIID riid) const override {
        return riid == IID_ISequentialStream || riid == IID_IStream || riid == kHGlobalStreamIID;
    }

    Store* store_;
    ULONGLONG position_;
};

}  // namespace

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
    if (!ppstm) return E_INVALIDARG;
    *ppstm = nullptr;
    bool allocated = false;
    if (!hGlobal) {
        hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!hGlobal) return E_OUTOFMEMORY;
        allocated = true;
    } else if (GlobalFlags(hGlobal) == GMEM_INVALID_HANDLE) {
        return E_INVALIDARG;
    }
    auto* store = new (std::nothrow) Store;
    auto* stream = store ? new (std::nothrow) HGlobalStream(store, 0) : nullptr;
    if (!stream) {
        delete store;
        if (allocated) GlobalFree(hGlobal);
        return E_OUTOFMEMORY;
    }
    store->block = hGlobal;
    store->size = std::min<ULONGLONG>(GlobalSize(hGlobal), kMostSize);
    store->deleteOnRelease = fDeleteOnRelease != FALSE;
    *ppstm = stream;
    return S_OK;
}

HRESULT WINAPI GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
    if (!pstm || !phglobal) return E_INVALIDARG;
    void* found = nullptr;
    if (FAILED(pstm->QueryInterface(kHGlobalStreamIID, &found)) || !found) return E_INVALIDARG;
    auto* stream = static_cast<HGlobalStream*>(static_cast<IStream*>(found));
    *phglobal = stream->Block();
    stream->Release();
    return S_OK;
}
