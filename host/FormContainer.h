#pragma once

// The container of one running form: the form window, and each control created by its ProgID
// through the registry store, the module and its class factory, with its persisted
// properties applied and an event sink connected.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/FormFile.h"
#include "platform/com/ComPtr.h"
#include "platform/com/EventMap.h"
#include "platform/com/ModuleLoader.h"
#include "platform/com/RegistryStore.h"
#include "platform/com/TypeLibrary.h"
#include "platform/win/WinDef.h"

namespace velk::host {

struct FormControl {
    ControlDescription description;
    com::ComPtr<com::IDispatch> object;
    com::ComPtr<com::ITypeLib> typeLibrary;        // keeps `events` alive
    const com::InterfaceInfo* events = nullptr;    // the control's event interface, if described
    com::ComPtr<com::IConnectionPoint> connection; // where the sink is advised
    std::uint32_t cookie = 0;
    HWND window = nullptr; // the control's own window while it has one
};

class FormContainer {
public:
    // A fired event: the control, the event's description (null for an undescribed event,
    // whose dispatch id alone is known) and its arguments (by-reference ones writable).
    using EventCallback = std::function<void(FormControl& control, com::DISPID id, const com::MemberInfo* event,
                                             std::span<com::Variant> arguments)>;
    using ProblemCallback = std::function<void(const std::string& problem)>;

    FormContainer(FormDescription form, EventCallback onEvent, ProblemCallback onProblem);
    ~FormContainer();
    FormContainer(const FormContainer&) = delete;
    FormContainer& operator=(const FormContainer&) = delete;

    // Creates the (hidden) form window and the controls; each control that cannot be created is
    // reported and left out.
    void Create(const com::RegistryStore& registry);
    void Show();

    HWND Window() const { return window; }
    const FormDescription& Description() const { return form; }
    std::vector<std::unique_ptr<FormControl>>& Controls() { return controls; }
    FormControl* Find(std::string_view name);

    // The form window was closed (by the user or the script).
    bool Closed() const { return closed; }
    // Called when the form is asked to close, while its window still shows.
    void OnClosing(std::function<void()> callback) { onClosing = std::move(callback); }

private:
    static LRESULT FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::unique_ptr<FormControl> CreateControl(const com::RegistryStore& registry, const ControlDescription& description);
    const com::LoadedModule* ModuleFor(const std::string& path, std::string& error);
    void ApplyProperties(FormControl& control);
    void Problem(const ControlDescription& control, const std::string& place, const std::string& reason);

    FormDescription form;
    EventCallback onEvent;
    ProblemCallback onProblem;
    std::function<void()> onClosing;
    HWND window = nullptr;
    bool closed = false;
    // Declared before the controls, so that every control is released before its module goes.
    std::vector<std::unique_ptr<com::LoadedModule>> modules;
    std::vector<std::unique_ptr<FormControl>> controls;
};

} // namespace velk::host
