#pragma once

// The container of one running form: the form window, and each control created by its ProgID
// through the registry store, the module and its class factory. A control of the platform's
// control class gets a client site (ambients UserMode, DisplayName, BackColor and Font; the
// form as its container object), loads its persisted properties through a property bag, and
// in run mode is activated in place in a child window of the form, in tab order; in design
// mode it stays windowless and the form draws it. Any other dispatch object takes its
// persisted properties as property puts. An event sink is connected to every control.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/FormFile.h"
#include "platform/com/ComPtr.h"
#include "platform/com/EventMap.h"
#include "platform/com/ModuleLoader.h"
#include "platform/com/RegistryStore.h"
#include "platform/com/TypeLibrary.h"
#include "platform/control/ControlInterfaces.h"
#include "platform/win/WinDef.h"

namespace velk::host {

class ClientSite;

// What design mode adds to the form window: the designer sees the form's messages before the
// form does (returning true with the result when it took one), sees keys on their way to any
// window of the form, and paints over the controls after they are drawn.
class FormDesignHooks {
public:
    virtual bool OnFormMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    virtual bool PreTranslateKey(const MSG& message) = 0;
    virtual void PaintOverlay(HDC dc) = 0;

protected:
    ~FormDesignHooks() = default;
};

struct FormControl {
    ControlDescription description;
    com::ComPtr<com::IDispatch> object;
    com::ComPtr<control::IOleControlObject> control;     // null for a plain dispatch object
    com::ComPtr<control::IPersistPropertyBag> persist;   // null when it does not persist itself
    com::ComPtr<ClientSite> site;
    com::ComPtr<com::ITypeLib> typeLibrary;        // keeps `events` alive
    const com::InterfaceInfo* events = nullptr;    // the control's event interface, if described
    com::ComPtr<com::IConnectionPoint> connection; // where the sink is advised
    std::uint32_t cookie = 0;
    HWND window = nullptr; // the control's own window while it is active in place
    bool modified = false;
    bool actsLikeLabel = false; // skipped by Tab; its accelerator focuses the next control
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

    // Creates the (hidden) form window and the controls, each with its site and event sink;
    // each control that cannot be created is reported and left out. userMode false is design
    // mode.
    void Create(const com::RegistryStore& registry, bool userMode);
    // Loads every control's persisted properties (a fresh control starts from its defaults).
    void Load();
    // Shows the form; in run mode the controls are activated in place first.
    void Show();

    bool UserMode() const { return userMode; }
    // Whether the controls keep relative data files inside the form's folder (a form that is
    // not trusted); set before Create.
    bool DataConfinedToFolder() const { return dataConfinedToFolder; }
    void SetDataConfinedToFolder(bool confined) { dataConfinedToFolder = confined; }
    // Switches the ambient user mode by re-creating every control from its saved properties,
    // as a fresh run of the form file would: run mode starts from the design state and
    // activates the controls in place; returning to design mode restores the design state the
    // run started from (what the run changed is dropped), or, when the form started in run
    // mode, the controls as they are now. Problems are reported; a control that cannot be
    // re-created keeps its place in the design state.
    void SetUserMode(bool run);
    // Whether the form has been in design mode in this session (F5 returns to it).
    bool DesignSession() const { return designSession; }

    // Writes the form with every control's properties as it saves them now.
    Result<void> Save(const std::filesystem::path& path);
    // Writes the form as it is designed: during a run that began in design mode, the design
    // state the run started from; otherwise the controls as they are now.
    Result<void> SaveDesign(const std::filesystem::path& path);
    // One control as the form file holds it: its place now and its properties as it saves them.
    Result<ControlDescription> Persisted(FormControl& control);

    // Creates, loads and places a new control (activated in place in run mode); problems are
    // reported and give null. A width or height of 0 takes the control's own initial size.
    FormControl* AddControl(const ControlDescription& description);
    // Takes a control off the form; its script global is dropped through the removal callback.
    void RemoveControl(FormControl& control);
    // Moves and sizes a control (its window in run mode); the control may take another size.
    void SetControlRect(FormControl& control, const RECT& rect);
    // The control's rectangle in the form's client coordinates.
    RECT ControlRect(const FormControl& control) const;
    const com::RegistryStore* Registry() const { return registryStore; }

    // The designer, while there is one.
    void SetDesignHooks(FormDesignHooks* hooks) { designHooks = hooks; }
    // Told of every control created after Create (added or re-created) and every one removed,
    // so that the script's globals follow.
    void OnControlCreated(std::function<void(FormControl&)> callback) { onControlCreated = std::move(callback); }
    void OnControlRemoved(std::function<void(const std::string& name)> callback) { onControlRemoved = std::move(callback); }
    // Told of every control that leaves the form (removed, re-created, or the form closing),
    // while its object is still held.
    void OnControlReleased(std::function<void(FormControl&)> callback) { onControlReleased = std::move(callback); }

    HWND Window() const { return window; }
    const FormDescription& Description() const { return form; }
    std::vector<std::unique_ptr<FormControl>>& Controls() { return controls; }
    FormControl* Find(std::string_view name);
    FormControl* FindByWindow(HWND window);
    // The control's window as it is now (null while it has none).
    HWND WindowOf(FormControl& control);

    // The form window was closed (by the user or the script).
    bool Closed() const { return closed; }
    // Called when the form is asked to close, while its window still shows.
    void OnClosing(std::function<void()> callback) { onClosing = std::move(callback); }
    // Asked first when the form is asked to close; false keeps it open.
    void OnCloseQuery(std::function<bool()> callback) { onCloseQuery = std::move(callback); }

    // For the sites.
    com::IUnknown* ContainerObject() const { return containerObject.Get(); }
    com::IDispatch* AmbientFont();
    void SetActiveControl(FormControl* control) { activeControl = control; }

private:
    static LRESULT FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    std::unique_ptr<FormControl> CreateControl(const com::RegistryStore& registry, const ControlDescription& description);
    const com::LoadedModule* ModuleFor(const std::string& path, std::string& error);
    void LoadControl(FormControl& control);
    void LoadProperties(FormControl& control);
    void PutProperties(FormControl& control);
    void ActivateControls();
    void DrawWindowless(HDC dc);
    bool PreTranslate(MSG& message);
    void FocusFirstTabStop();
    // Whether Tab stops at the control: it has a window, shown and enabled, and is no label.
    static bool IsTabStop(const FormControl& control);
    bool FocusByAccelerator(WPARAM key);
    // The tab stop after `index` in tab order; `step` 1 goes forwards, -1 backwards. Null when
    // there is none.
    HWND NextFocusable(std::size_t index, int step) const;
    void Problem(const ControlDescription& control, const std::string& place, const std::string& reason);
    void ReleaseControl(FormControl& control);
    // What a new control of the same class, named as this one, saves; nothing when it cannot
    // be made.
    std::optional<std::vector<std::pair<std::string, nlohmann::ordered_json>>> DefaultsOf(const FormControl& control);
    // A form file holds only what differs from a new control's defaults.
    void LeaveOutDefaults(const FormControl& control, ControlDescription& description);
    void SyncWindowlessExtent(FormControl& control);

    FormDescription form;
    EventCallback onEvent;
    ProblemCallback onProblem;
    std::function<void()> onClosing;
    std::function<bool()> onCloseQuery;
    std::function<void(FormControl&)> onControlCreated;
    std::function<void(const std::string&)> onControlRemoved;
    std::function<void(FormControl&)> onControlReleased;
    FormDesignHooks* designHooks = nullptr;
    const com::RegistryStore* registryStore = nullptr; // outlives the container
    bool designSession = false;
    bool loaded = false; // Load has run: the controls hold the file's properties
    // The design state a run started from (set while running after design mode).
    std::optional<std::vector<ControlDescription>> designState;
    HWND window = nullptr;
    bool closed = false;
    bool userMode = true;
    bool dataConfinedToFolder = false;
    int preTranslateToken = 0;
    FormControl* activeControl = nullptr;
    com::ComPtr<com::IUnknown> containerObject;
    com::ComPtr<com::IDispatch> ambientFont;
    // Declared before the controls, so that every control is released before its module goes.
    std::vector<std::unique_ptr<com::LoadedModule>> modules;
    std::vector<std::unique_ptr<FormControl>> controls;
};

} // namespace velk::host
