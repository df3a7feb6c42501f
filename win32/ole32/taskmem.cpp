// The task allocator: memory a COM callee gives its caller (CoTaskMemAlloc,
// CoTaskMemFree), and the IMalloc over it that CoGetMalloc and the shell's
// SHGetMalloc hand out. A block carries its size in front of it, so that
// GetSize can answer.
#include <objbase.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr SIZE_T kHeader = 16;  // keeps the caller's block 16-byte aligned

void* Allocate(SIZE_T size) {
    if (size > SIZE_T(-1) - kHeader) return nullptr;
    auto* block = static_cast<BYTE*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    std::memcpy(block, &size, sizeof(size));
    return block + kHeader;
}

BYTE* Base(void* pv) { return static_cast<BYTE*>(pv) - kHeader; }

SIZE_T SizeOf(void* pv) {
    SIZE_T size;
    std::memcpy(&size, Base(pv), sizeof(size));
    return size;
}

class TaskAllocator final : public IMalloc {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IMalloc) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The allocator lives as long as the process.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void*) Alloc(SIZE_T cb) override { return CoTaskMemAlloc(cb); }
    STDMETHODIMP_(void*) Realloc(void* pv, SIZE_T cb) override { return CoTaskMemRealloc(pv, cb); }
    STDMETHODIMP_(void) Free(void* pv) override { CoTaskMemFree(pv); }
    STDMETHODIMP_(SIZE_T) GetSize(void* pv) override { return pv ? SizeOf(pv) : SIZE_T(-1); }
    STDMETHODIMP_(int) DidAlloc(void* pv) override { return pv ? -1 : 0; }
    STDMETHODIMP_(void) HeapMinimize() override {}
};

TaskAllocator gAllocator;

}  // namespace

LPVOID WINAPI CoTaskMemAlloc(SIZE_T cb) { return Allocate(cb); }

LPVOID WINAPI CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    if (!pv) return Allocate(cb);
    if (cb == 0) {
        CoTaskMemFree(pv);
        return nullptr;
    }
    void* fresh = Allocate(cb);
    if (!fresh) return nullptr;
    std::memcpy(fresh, pv, std::min(cb, SizeOf(pv)));
    CoTaskMemFree(pv);
    return fresh;
}

void WINAPI CoTaskMemFree(LPVOID pv) {
    if (pv) std::free(Base(pv));
}

HRESULT WINAPI CoGetMalloc(DWORD dwMemContext, LPMALLOC* ppMalloc) {
    if (!ppMalloc) return E_INVALIDARG;
    // MEMCTX_TASK (1) is the only context.
    if (dwMemContext != 1) {
        *ppMalloc = nullptr;
        return E_INVALIDARG;
    }
    *ppMalloc = &gAllocator;
    return S_OK;
}
