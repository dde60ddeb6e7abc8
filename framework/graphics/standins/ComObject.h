#pragma once
// Reference counting and interface lookup for the program's own
// implementations of platform COM interfaces: made with one reference,
// deleted with the last.
#include <windows.h>
#include <unknwn.h>

template <class Interface>
class ComObject : public Interface {
public:
    STDMETHOD_(ULONG, AddRef)() override { return ++references_; }
    STDMETHOD_(ULONG, Release)() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

    // QueryInterface for IUnknown and the one interface the object is.
    HRESULT QueryAs(REFIID riid, REFIID own, void** out) {
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == own) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

private:
    ULONG references_ = 1;
};
