/*
 * Answers a control's calls on its container from public fields that a test fills beforehand, and
 * counts or stores the requests so that the test can compare them afterwards. Nothing is acted on:
 * an invalidation repaints nothing, and asking for a property frame opens none. Ambients,
 * container and window need their values before the control asks for them.
 */
#pragma once

// A client site for the tests: ambient properties from a map, an optional container object, a
// container window, and a record of what the control asked of its container.

#include <map>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/StockMembers.h"
#include "platform/control/ControlInterfaces.h"

namespace velk::control::test {

class TestContainer final : public com::ComImplements<IUnknown> { };

class TestSite final : public com::ComImplements<IOleClientSite> {
public:
    std::map<DISPID, Variant> ambients;
    ComPtr<IUnknown> container;
    HWND window = nullptr;
    int invalidations = 0;
    int modifications = 0;
    int activations = 0;
    std::vector<std::vector<CLSID>> framesShown;
    // Kept for comparison only: it holds no reference, so it may outlive the object it points to.
    IUnknown* frameObject = nullptr;

    void SetUserMode(bool userMode) { ambients[com::DISPID_AMBIENT_USERMODE] = Variant(userMode); }

    HRESULT GetContainer(IUnknown** result) override
    {
        if (!result)
            return com::E_POINTER;
        *result = container.Get();
        // The null result is stored before the failure returns; on success the caller receives its
        // own reference to release.
        if (!*result)
            return com::E_NOINTERFACE;
        (*result)->AddRef();
        return com::S_OK;
    }
    HRESULT GetAmbientProperty(DISPID id, Variant* value) override
    {
        // An id missing from the map leaves the caller's value untouched.
        auto found = ambients.find(id);
        if (found == ambients.end())
            return com::DISP_E_MEMBERNOTFOUND;
        *value = found->second;
        return com::S_OK;
    }
    HRESULT GetWindow(HWND* result) override
    {
        *result = window;
        return window ? com::S_OK : com::E_FAIL;
    }
    HRESULT InvalidateControl(const RECT*) override
    {
        ++invalidations;
        return com::S_OK;
    }
    HRESULT OnControlModified() override
    {
        ++modifications;
        return com::S_OK;
    }
    HRESULT OnUIActivate() override
    {
        ++activations;
        return com::S_OK;
    }
    HRESULT ShowPropertyFrame(IUnknown* object, std::span<const CLSID> pages) override
    {
        frameObject = object;
        // The ids are copied because the span only borrows the caller's array.
        framesShown.emplace_back(pages.begin(), pages.end());
        return com::S_OK;
    }
};

} // namespace velk::control::test
