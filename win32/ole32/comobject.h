// The IUnknown of the layer's COM objects that live on the heap and answer
// one interface: QueryInterface gives that interface for IUnknown and for
// the identifiers the object implements (E_POINTER for no out-pointer,
// E_NOINTERFACE with a null out-pointer for others), and the reference
// count starts at 1 for the maker, is safe across threads, and deletes the
// object with its last Release.
#pragma once
#include <unknwn.h>

#include <atomic>

namespace w32 {

template <class Interface>
class ComObject : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        if (riid == IID_IUnknown || Implements(riid)) {
            AddRef();
            *ppvObject = static_cast<Interface*>(this);
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

    // Whether QueryInterface answers `riid` (besides IUnknown).
    virtual bool Implements(REFIID riid) const = 0;

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace w32
