// The container of one running form: the form window, and each control created by its ProgID
// through the registry store, the module and its class factory.

#include "host/FormContainer.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include "base/Ascii.h"
#include "base/Windows1252.h"
#include "host/PersistedValue.h"
#include "platform/control/PropertyFrame.h"
#include "platform/com/StockMembers.h"
#include "platform/control/FontHolder.h"
#include "platform/control/PropertyBag.h"
#include "platform/com/DispatchCall.h"
#include "platform/com/ModuleExports.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/widgets/Edit.h"
#include "platform/win/Input.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::host {

using namespace com;

namespace {

// The class name is registered once and shared by all forms. RegisterFormClass checks for it
// first, and Create passes it to CreateWindowEx.
constexpr char FormClassName[] = "VelkForm";

// Registers the window class on the first call and returns at once on later ones, when
// GetClassInfo already finds the name. All forms therefore share the procedure of the first
// registration, which finds its own form through the window's user data.
void RegisterFormClass(WNDPROC procedure)
{
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, FormClassName, &existing))
        return;
    WNDCLASS formClass{};
    // Double-clicks open a control's property frame in design mode.
    formClass.style = CS_DBLCLKS;
    formClass.lpfnWndProc = procedure;
    formClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Win32 takes a system colour as a class brush when it is given as the colour index plus one.
    // This brush serves until the window has its FormContainer; after that WM_ERASEBKGND paints
    // with the form's own colour.
    formClass.hbrBackground = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    formClass.lpszClassName = FormClassName;
    RegisterClass(&formClass);
}

// The form as its controls' container object: its identity is what they compute their
// ContainerID from.
class FormObject final : public ComImplements<IUnknown> { };

// Turns position and size into edges in the form's client coordinates; right and bottom lie just
// outside the control. With x 10 and width 80 the rect runs from 10 to 90.
RECT RectOf(const ControlDescription& control)
{
    return RECT{control.x, control.y, control.x + control.width, control.y + control.height};
}

} // namespace

// The control's way back to the form: it asks here for the container, the ambient properties and
// the form window, and reports redraws, changes and activation. The control may hold the site
// longer than the form lives, so the site keeps plain pointers that Detach clears, and each method
// that uses them tests for null first.
class ClientSite final : public ComImplements<control::IOleClientSite> {
public:
    // A probe's site answers as design mode, whatever mode the form is in: the probe is a
    // fresh control whose saved defaults are wanted, which must not start (a master would
    // open and publish its data sources).
    enum class Role { Placed, Probe };
    // Neither pointer keeps its target alive. Whoever makes a site must call Detach before the
    // container or the FormControl goes: ReleaseControl does so for placed controls, DefaultsOf
    // for its probe.
    ClientSite(FormContainer& owner, FormControl& placed, Role siteRole = Role::Placed)
        : container(&owner), control(&placed), role(siteRole) { }

    // The container is going: from now on the site answers nothing.
    void Detach()
    {
        // Both pointers are cleared together, so a method that has found container set may use
        // control without testing it as well.
        container = nullptr;
        control = nullptr;
    }

    // Follows the COM rule for returned interfaces: the caller gets a reference of its own and
    // must release it. After Detach the result is null with E_NOINTERFACE.
    HRESULT GetContainer(IUnknown** result) override
    {
        if (!result)
            return E_POINTER;
        *result = container ? container->ContainerObject() : nullptr;
        if (!*result)
            return E_NOINTERFACE;
        (*result)->AddRef();
        return S_OK;
    }

    // Answers from the container's present state, so a control that asks again after
    // AmbientPropertyChanged sees the new mode. An id that is not listed gives
    // DISP_E_MEMBERNOTFOUND and leaves the caller's value untouched.
    HRESULT GetAmbientProperty(DISPID id, Variant* value) override
    {
        if (!value)
            return E_POINTER;
        if (!container)
            return E_UNEXPECTED;
        switch (id) {
        case DISPID_AMBIENT_USERMODE:
            *value = Variant(role == Role::Placed && container->UserMode());
            return S_OK;
        case DISPID_AMBIENT_DISPLAYNAME:
            *value = Variant(control->description.name);
            return S_OK;
        case DISPID_AMBIENT_BACKCOLOR:
            *value = Variant(static_cast<std::int32_t>(container->Description().backColor));
            return S_OK;
        case DispidAmbientFormFolder:
            *value = Variant(container->Description().path.parent_path().string());
            return S_OK;
        case DispidAmbientFormConfined:
            *value = Variant(container->DataConfinedToFolder());
            return S_OK;
        case DISPID_AMBIENT_FONT:
            // AmbientFont returns null when the font object could not be made; the control is then
            // told that there is no such property, and value stays as it was.
            if (IDispatch* font = container->AmbientFont()) {
                *value = Variant(ComPtr<IDispatch>(font));
                return S_OK;
            }
            return DISP_E_MEMBERNOTFOUND;
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }

    // Fails once the form window is destroyed, even with the container still there, because
    // WM_DESTROY sets the container's window to null.
    HRESULT GetWindow(HWND* result) override
    {
        if (!result)
            return E_POINTER;
        *result = container ? container->Window() : nullptr;
        return *result ? S_OK : E_FAIL;
    }

    HRESULT InvalidateControl(const RECT* rect) override
    {
        if (!container || !container->Window())
            return E_UNEXPECTED;
        // The control passes a rect relative to its own top left corner, or null for its whole
        // area. For a control at 10, 20 the part {0, 0, 5, 5} becomes {10, 20, 15, 25} on the
        // form.
        RECT area = RectOf(control->description);
        if (rect) {
            RECT part{area.left + rect->left, area.top + rect->top, area.left + rect->right, area.top + rect->bottom};
            area = part;
        }
        ::InvalidateRect(container->Window(), &area, TRUE);
        return S_OK;
    }

    // Marks the control as changed since it was last saved; Persisted clears the mark again once
    // the control has written all its properties.
    HRESULT OnControlModified() override
    {
        if (control)
            control->modified = true;
        return S_OK;
    }

    HRESULT OnUIActivate() override
    {
        if (container)
            container->SetActiveControl(control);
        return S_OK;
    }

    HRESULT ShowPropertyFrame(IUnknown* object, std::span<const CLSID> pages) override
    {
        return control::ShowControlPropertyFrame(container ? container->Window() : nullptr, object, pages);
    }

private:
    FormContainer* container;
    FormControl* control;
    Role role;
};

// Nothing is created here except the container's identity object. Create makes the window and the
// controls, Load gives them their properties, and Show activates them when the form runs.
FormContainer::FormContainer(FormDescription description, EventCallback eventCallback, ProblemCallback problemCallback)
    : form(std::move(description)), onEvent(std::move(eventCallback)), onProblem(std::move(problemCallback)),
      containerObject(MakeComObject<FormObject>())
{
}

FormContainer::~FormContainer()
{
    // The hook's lambda holds this, so it goes first: no key message may reach PreTranslate while
    // the controls are being taken apart.
    if (preTranslateToken)
        win::RemovePreTranslateHook(preTranslateToken);
    activeControl = nullptr;
    // Controls are disconnected while the form window still exists, since their windows are its
    // children. They are freed only after all of them are disconnected, and the modules they came
    // from are let go last.
    for (auto& control : controls)
        ReleaseControl(*control);
    controls.clear();
    // A form that the user has closed already has a null window here, set by WM_DESTROY. Otherwise
    // DestroyWindow runs FormProcedure once more, with the members still alive.
    if (window && IsWindow(window))
        DestroyWindow(window);
    modules.clear();
}

// Disconnects a control from the form: no event reaches the form from it, it has no window and
// no site any more. Script references may keep the object itself alive.
void FormContainer::ReleaseControl(FormControl& control)
{
    if (activeControl == &control)
        activeControl = nullptr;
    // Events are cut off before the control is deactivated, so what it fires while closing down
    // does not reach onEvent. The sink also holds a plain pointer to this FormControl, so it must
    // be disconnected before the FormControl is freed.
    if (control.connection) {
        control.connection->Unadvise(control.cookie);
        control.connection = nullptr;
    }
    if (control.control) {
        // The control gives up its window while it still has a site to ask, and loses the site
        // afterwards.
        control.control->InPlaceDeactivate();
        control.control->SetSite(nullptr);
    }
    control.window = nullptr;
    // SetSite(nullptr) does not prove that the control dropped its last reference to the site.
    // Detach makes a site that lives on answer nothing.
    if (control.site)
        control.site->Detach();
    if (onControlReleased)
        onControlReleased(control);
}

LRESULT FormContainer::FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages sent during CreateWindowEx, because Create stores the pointer only
    // afterwards. Those messages get the default handling, which is why the cases below test self.
    auto* self = reinterpret_cast<FormContainer*>(GetWindowLongPtr(window, GWLP_USERDATA));
    // Design hooks see each message before the form does, and a true return ends its handling with
    // their result. This includes painting and closing, so a hook that takes WM_CLOSE keeps the
    // form open.
    if (self && self->designHooks) {
        LRESULT result = 0;
        if (self->designHooks->OnFormMessage(message, wParam, lParam, result))
            return result;
    }
    switch (message) {
    case WM_ERASEBKGND:
        if (self) {
            RECT client;
            GetClientRect(window, &client);
            HBRUSH brush = CreateSolidBrush(TranslateColor(self->form.backColor));
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            // A non-zero result tells Windows that the background is done; otherwise BeginPaint
            // would report that it still has to be erased.
            return 1;
        }
        break;
    case WM_PAINT:
        if (self) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            // Controls that have a window paint themselves, and WS_CLIPCHILDREN keeps this DC off
            // them. The design overlay comes after the windowless controls so that it lies on top.
            self->DrawWindowless(dc);
            if (self->designHooks && !self->userMode)
                self->designHooks->PaintOverlay(dc);
            EndPaint(window, &paint);
            return 0;
        }
        break;
    case WM_CLOSE:
        // The query may refuse, and the form then stays open with nothing changed. onClosing runs
        // after consent but before DestroyWindow, while the window and its controls are still
        // usable.
        if (self && self->onCloseQuery && !self->onCloseQuery())
            return 0;
        if (self && self->onClosing)
            self->onClosing();
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (self) {
            // DestroyWindow sends this message before it returns, so code after it already sees
            // closed set and no window. The quit message then ends the thread's message loop.
            self->closed = true;
            self->window = nullptr;
        }
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Makes the window and the control objects but does not load properties, so a script can run
// between Create and Load. The store is kept by pointer for SetUserMode, AddControl and DefaultsOf
// and must outlive those calls.
void FormContainer::Create(const RegistryStore& store, bool run)
{
    registryStore = &store;
    userMode = run;
    designSession = !run;
    RegisterFormClass(FormProcedure);
    window = CreateWindowEx(0, FormClassName, form.caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                            form.width, form.height, nullptr, nullptr, nullptr, nullptr);
    if (window) {
        // From this line on FormProcedure can find its form.
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The file gives the client size; the frame comes on top of it.
        RECT outer;
        RECT client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        // The window was first made with the client size as its outer size; the difference between
        // the two rects is the frame. If a 400 by 300 window has a client area of 384 by 261, the
        // frame is 16 by 39 and the window grows to 416 by 339.
        int frameWidth = (outer.right - outer.left) - client.right;
        int frameHeight = (outer.bottom - outer.top) - client.bottom;
        MoveWindow(window, 0, 0, form.width + frameWidth, form.height + frameHeight, FALSE);
    }
    for (const ControlDescription& description : form.controls) {
        // A control that cannot be created has been reported by CreateControl and is left out; the
        // rest of the form still opens.
        if (auto control = CreateControl(store, description))
            controls.push_back(std::move(control));
    }
    preTranslateToken = win::AddPreTranslateHook([this](MSG& message) { return PreTranslate(message); });
}

void FormContainer::Show()
{
    if (!window)
        return;
    // Controls get their windows before the form appears, so it is shown complete. The focus has
    // to wait until after ShowWindow, because IsTabStop asks IsWindowVisible, which is false for a
    // child of a hidden form.
    if (userMode)
        ActivateControls();
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (userMode)
        FocusFirstTabStop();
}

// The keyboard works from the start of a run: the focus goes to the first tab stop in file order.
void FormContainer::FocusFirstTabStop()
{
    auto first = std::find_if(controls.begin(), controls.end(), [](const auto& control) { return IsTabStop(*control); });
    if (first != controls.end())
        SetFocus((*first)->window);
}

// A label never takes the focus itself; its accelerator passes it on to the next tab stop.
// Controls without a window, which includes those not yet activated, are passed over too.
bool FormContainer::IsTabStop(const FormControl& control)
{
    return !control.actsLikeLabel && control.window && IsWindowVisible(control.window) && IsWindowEnabled(control.window);
}

// Compares names exactly, case included, and gives the first match or null. The pointer is good
// until the control is removed or SetUserMode re-creates the controls.
FormControl* FormContainer::Find(std::string_view name)
{
    auto found = std::find_if(controls.begin(), controls.end(),
                              [&](const auto& control) { return control->description.name == name; });
    return found == controls.end() ? nullptr : found->get();
}

// Builds one line of path, control, place and reason, where an empty place is left out, as in:
// form path: control 'Edit1': property 'Text': reason. Control names are kept in Windows-1252 and
// converted here; place and reason must already be UTF-8.
void FormContainer::Problem(const ControlDescription& control, const std::string& place, const std::string& reason)
{
    std::string text = form.path.string() + ": control '" + Utf8FromWindows1252(control.name) + "'";
    if (!place.empty())
        text += ": " + place;
    onProblem(text + ": " + reason);
}

// Opens a module on first use and hands out the same one for the same path text afterwards. The
// modules are held by unique_ptr, so a returned pointer stays good when the vector grows. On
// failure the result is null and error says why.
const LoadedModule* FormContainer::ModuleFor(const std::string& path, std::string& error)
{
    for (const auto& module : modules) {
        if (module->Path() == path)
            return module.get();
    }
    Result<LoadedModule> opened = LoadedModule::Open(path);
    if (!opened) {
        error = opened.GetError().Text();
        return nullptr;
    }
    modules.push_back(std::make_unique<LoadedModule>(std::move(opened).Value()));
    return modules.back().get();
}

// Goes from ProgID to class id, module, class factory and object; a failure on this path is
// reported and gives null. What follows is optional: a control without type library,
// IOleControlObject or events is still returned. Properties are left to LoadControl.
std::unique_ptr<FormControl> FormContainer::CreateControl(const RegistryStore& registry, const ControlDescription& description)
{
    std::optional<CLSID> clsid = registry.FindProgId(description.progId);
    std::optional<ClassEntry> entry = clsid ? registry.FindClass(*clsid) : std::nullopt;
    // An entry can exist only if a class id was found, so clsid may be dereferenced from here on.
    if (!entry) {
        Problem(description, "", "unknown ProgID '" + Utf8FromWindows1252(description.progId) + "' (not in the registry " +
                                     registry.Path().string() + ")");
        return nullptr;
    }
    std::string error;
    const LoadedModule* module = ModuleFor(entry->modulePath, error);
    if (!module) {
        Problem(description, "", "cannot load its module: " + error);
        return nullptr;
    }
    ComPtr<IClassFactory> factory;
    if (HRESULT status = module->GetClassFactory(*clsid, factory); FAILED(status) || !factory) {
        Problem(description, "", "the module has no class factory for it: " + DescribeHResult(status));
        return nullptr;
    }
    auto control = std::make_unique<FormControl>();
    control->description = description;
    void* object = nullptr;
    if (HRESULT status = factory->CreateInstance(nullptr, IID_IDispatch, &object); FAILED(status) || !object) {
        Problem(description, "", "the control could not be created: " + DescribeHResult(status));
        return nullptr;
    }
    // CreateInstance hands over a reference that belongs to the caller; Adopt takes it over, as it
    // does for the QueryInterface results below.
    control->object = ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(object));

    // The type library is needed only to describe events. Without it, or without a named event
    // interface, events stays null and onEvent receives the bare DISPID with a null member.
    if (auto getTypeLibrary = module->Export<DllGetTypeLibraryFunction>("DllGetTypeLibrary")) {
        ITypeLib* library = nullptr;
        if (SUCCEEDED(getTypeLibrary(&library)) && library) {
            control->typeLibrary = ComPtr<ITypeLib>::Adopt(library);
            const TypeLibrary& described = control->typeLibrary->Describe();
            auto coclass = std::find_if(described.classes.begin(), described.classes.end(),
                                        [&](const CoClassInfo& info) { return info.clsid == *clsid; });
            if (coclass != described.classes.end() && !coclass->eventInterface.empty()) {
                auto events = std::find_if(described.interfaces.begin(), described.interfaces.end(),
                                           [&](const InterfaceInfo& info) { return info.name == coclass->eventInterface; });
                // The pointer goes into the type library's own description, so the control keeps
                // typeLibrary beside it.
                if (events != described.interfaces.end())
                    control->events = &*events;
            }
        }
    }

    void* oleObject = nullptr;
    // A control without this interface stays without site and window: ActivateControls and
    // DrawWindowless both skip it, and only its properties and events work.
    if (SUCCEEDED(control->object->QueryInterface(control::IOleControlObject::Iid, &oleObject)) && oleObject) {
        control->control = ComPtr<control::IOleControlObject>::Adopt(static_cast<control::IOleControlObject*>(oleObject));
        DWORD status = 0;
        control->actsLikeLabel = SUCCEEDED(control->control->QueryMiscStatus(&status)) && (status & control::OLEMISC_ACTSLIKELABEL);
        control->site = MakeComObject<ClientSite>(*this, *control);
        // The site is set before the properties are loaded, so the control can already ask for the
        // mode, the font and the form's folder while it loads.
        control->control->SetSite(control->site.Get());
    }
    // The sink is connected before the control loads, so that what it reports while loading
    // (the master's faulty data-source lines) reaches the transcript and ui.events.
    void* connection = nullptr;
    if (SUCCEEDED(control->object->QueryInterface(IConnectionPoint::Iid, &connection)) && connection) {
        control->connection = ComPtr<IConnectionPoint>::Adopt(static_cast<IConnectionPoint*>(connection));
        // The FormControl lives on the heap, so this address stays the same when its unique_ptr
        // moves into the controls list. ReleaseControl disconnects the sink before the address
        // goes bad.
        FormControl* target = control.get();
        ComPtr<IDispatch> sink = MakeEventSink([this, target](DISPID id, std::span<Variant> arguments) {
            const MemberInfo* event = target->events ? target->events->FindMember(id) : nullptr;
            onEvent(*target, id, event, arguments);
        });
        if (FAILED(control->connection->Advise(sink.Get(), &control->cookie))) {
            Problem(description, "", "its events cannot be connected");
            // No valid cookie was given, so the connection is dropped here and ReleaseControl does
            // not try to undo it.
            control->connection = nullptr;
        }
    }
    return control;
}

// The way in for controls that cannot load from a property bag: each value is put by name through
// IDispatch, in file order. A value that cannot be converted or is refused is reported, and the
// next one is still tried.
void FormContainer::PutProperties(FormControl& control)
{
    for (const auto& [name, value] : control.description.properties) {
        std::string place = "property '" + Utf8FromWindows1252(name) + "'";
        std::string why;
        std::optional<Variant> converted = BagValueFromJson(value, PersistedKind::Plain, form.path.parent_path(), why);
        if (!converted) {
            Problem(control.description, place, why);
            continue;
        }
        CallOutcome outcome = InvokeByName(*control.object, name, DISPATCH_PROPERTYPUT, {std::move(*converted)});
        if (!outcome.Succeeded())
            Problem(control.description, place, Utf8FromWindows1252(outcome.Describe()));
    }
}

namespace {

// The known name a misspelt one was most likely meant to be: at most two letters off, case
// aside, and closer than any other.
std::optional<std::string> NearestName(const std::string& name, const std::vector<std::string>& known)
{
    // Edit distance with a single row of the table: row[j] is the cost of turning the first i
    // letters of a into the first j of b. "Captoin" against "Caption" gives 2, one substitution
    // for each of the two swapped letters.
    auto distance = [&](const std::string& a, const std::string& b) {
        std::vector<std::size_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j)
            row[j] = j;
        for (std::size_t i = 1; i <= a.size(); ++i) {
            std::size_t diagonal = row[0];
            row[0] = i;
            for (std::size_t j = 1; j <= b.size(); ++j) {
                // row[j] still holds the value of the previous round; it is read before it is
                // overwritten, because the next column needs it as its diagonal.
                std::size_t above = row[j];
                std::size_t substitution = diagonal + (ToAsciiLower(a[i - 1]) == ToAsciiLower(b[j - 1]) ? 0 : 1);
                row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
                diagonal = above;
            }
        }
        return row[b.size()];
    };
    constexpr std::size_t MostLettersOff = 2;
    std::optional<std::string> best;
    // Starts one above the limit, so a name that is three or more letters off never passes the
    // comparison below and the result stays empty.
    std::size_t bestDistance = MostLettersOff + 1;
    for (const std::string& candidate : known) {
        if (candidate.starts_with('_'))
            continue; // the version stamp is no property
        std::size_t off = distance(name, candidate);
        if (off < bestDistance) {
            best = candidate;
            bestDistance = off;
        }
    }
    return best;
}

// Whether the member that a persisted name stands for holds a picture, by the type information.
PersistedKind KindOf(IDispatch& object, const std::string& name)
{
    std::string_view names[] = {name};
    DISPID id = DISPID_UNKNOWN;
    std::uint32_t count = 0;
    ITypeInfo* typeInfo = nullptr;
    // Each step needs the one before it. If the object does not know the name or offers no type
    // information, the value is treated as plain.
    if (FAILED(object.GetIDsOfNames(IID_NULL, names, LOCALE_USER_DEFAULT, std::span<DISPID>(&id, 1))) ||
        FAILED(object.GetTypeInfoCount(&count)) || count == 0 ||
        FAILED(object.GetTypeInfo(0, LOCALE_USER_DEFAULT, &typeInfo)) || !typeInfo)
        return PersistedKind::Plain;
    ComPtr<ITypeInfo> held = ComPtr<ITypeInfo>::Adopt(typeInfo);
    const MemberInfo* member = held->Describe().FindMember(id);
    return member && member->typeName.find("Picture") != std::string::npos ? PersistedKind::Picture : PersistedKind::Plain;
}

} // namespace

// From here on SetUserMode saves and re-creates the controls instead of merely telling them the
// new mode.
void FormContainer::Load()
{
    loaded = true;
    for (auto& control : controls)
        LoadControl(*control);
}

// Prefers the property bag and falls back to single property puts. placed.persist is set only
// here, so before loading Persisted can do no more than copy the description.
void FormContainer::LoadControl(FormControl& placed)
{
    void* persist = nullptr;
    if (SUCCEEDED(placed.object->QueryInterface(control::IPersistPropertyBag::Iid, &persist)) && persist) {
        placed.persist = ComPtr<control::IPersistPropertyBag>::Adopt(static_cast<control::IPersistPropertyBag*>(persist));
        LoadProperties(placed);
    } else {
        PutProperties(placed);
    }
    if (placed.control) {
        // The control may take another size than the file asked for; the form shows what it took.
        SIZE extent{control::HimetricFromPixels(placed.description.width), control::HimetricFromPixels(placed.description.height)};
        // The extent goes both ways: the control may write back the size it accepted, and that
        // size becomes the description's. If the call fails, the size from the file stays.
        if (SUCCEEDED(placed.control->SetExtentHimetric(&extent))) {
            placed.description.width = control::PixelsFromHimetric(extent.cx);
            placed.description.height = control::PixelsFromHimetric(extent.cy);
        }
    }
}

void FormContainer::LoadProperties(FormControl& control)
{
    // An empty entry means a new control, started with InitNew instead of loaded from an empty
    // bag. The two can give different defaults, which is why LeaveOutDefaults keeps the version
    // stamp.
    if (control.description.properties.empty()) {
        if (FAILED(control.persist->InitNew()))
            Problem(control.description, "", "the control could not start from its defaults");
        return;
    }
    // All values are collected first and the control then reads them from the bag in its own
    // order. A value that cannot be converted is reported and does not enter the bag, so the
    // control finds nothing under that name.
    ComPtr<control::CPropertyBag> bag = MakeComObject<control::CPropertyBag>();
    for (const auto& [name, value] : control.description.properties) {
        std::string why;
        std::optional<Variant> converted = BagValueFromJson(value, KindOf(*control.object, name), form.path.parent_path(), why);
        if (!converted) {
            Problem(control.description, "property '" + Utf8FromWindows1252(name) + "'", why);
            continue;
        }
        bag->Write(name, *converted);
    }
    ComPtr<control::CErrorLog> log = MakeComObject<control::CErrorLog>();
    // A failed load does not end the method: the entries of the log say which properties were at
    // fault, and the unknown names are still checked.
    if (HRESULT status = control.persist->Load(bag.Get(), log.Get()); FAILED(status))
        Problem(control.description, "", "the control could not load its properties: " + DescribeHResult(status));
    for (const control::CErrorLog::Entry& entry : log->Entries()) {
        // The control's text names itself and the property again; the problem's place says both.
        std::string reason = entry.description;
        std::string repeated = control.description.name + ": property " + entry.property + ": ";
        // For a control Edit1 the text "Edit1: property Text: too long" is cut to "too long". Any
        // other wording is kept whole, and an empty one gives way to the description of the error
        // code.
        if (reason.starts_with(repeated))
            reason.erase(0, repeated.size());
        reason = reason.empty() ? DescribeHResult(entry.code) : Utf8FromWindows1252(reason);
        Problem(control.description, "property '" + Utf8FromWindows1252(entry.property) + "'", reason);
    }
    // The control reads every name it persists; one it never asked for is a slip of the file's
    // author, which would otherwise vanish at the next save.
    const std::vector<std::string>& known = bag->AskedNames();
    for (const auto& [name, value] : control.description.properties) {
        if (std::find(known.begin(), known.end(), name) != known.end())
            continue;
        std::string reason = "no such property; the value " + value.dump() + " is ignored";
        if (std::optional<std::string> near = NearestName(name, known))
            reason += " (did you mean '" + Utf8FromWindows1252(*near) + "'?)";
        Problem(control.description, "property '" + Utf8FromWindows1252(name) + "'", reason);
    }
}

// Made from the form's font on first demand and then shared by all controls. The caller gets a
// borrowed pointer. If creation fails the result is null, and the next call tries again.
IDispatch* FormContainer::AmbientFont()
{
    if (!ambientFont) {
        control::FONTDESC font = control::DefaultFontDescription();
        font.lpstrName = form.font.name;
        font.cySize = form.font.size;
        // 700 and 400 are the standard Windows weights for bold and normal.
        font.sWeight = form.font.bold ? 700 : 400;
        font.fItalic = form.font.italic;
        ComPtr<control::IFont> object = control::CreateFontObject(font);
        void* dispatch = nullptr;
        if (object && SUCCEEDED(object->QueryInterface(IID_IDispatch, &dispatch)) && dispatch)
            ambientFont = ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(dispatch));
    }
    return ambientFont.Get();
}

// Refreshes the stored window before answering. A control that has no window yet is not asked, so
// this never turns a windowless control into one with a window; ActivateControls does that.
HWND FormContainer::WindowOf(FormControl& control)
{
    // A control may make its window again (a style that only a new window can take); the
    // one it has now is the one it answers with.
    HWND current = nullptr;
    if (control.window && control.control && SUCCEEDED(control.control->GetControlWindow(&current)))
        control.window = current;
    return control.window;
}

// Finds the control that owns a window, be it the control's own or one nested in it at any depth,
// such as the edit field inside a combo. Null when the window belongs to none of them.
FormControl* FormContainer::FindByWindow(HWND target)
{
    for (auto& control : controls) {
        HWND controlWindow = WindowOf(*control);
        if (controlWindow && (controlWindow == target || IsChild(controlWindow, target)))
            return control.get();
    }
    return nullptr;
}

// Gives a window to each control that can have one and does not yet. Controls already active are
// skipped, so AddControl can call this again for the newcomer alone. One that fails is reported
// and stays windowless.
void FormContainer::ActivateControls()
{
    // Each window is created after the previous one, so the child order of the form, which
    // Tab follows, is the order of the file.
    for (auto& control : controls) {
        if (!control->control || control->window)
            continue;
        RECT position = RectOf(control->description);
        if (HRESULT status = control->control->InPlaceActivate(&position); FAILED(status)) {
            Problem(control->description, "", "the control could not be activated: " + DescribeHResult(status));
            continue;
        }
        HWND controlWindow = nullptr;
        control->control->GetControlWindow(&controlWindow);
        control->window = controlWindow;
    }
}

// Changes the mode by replacing all controls: their state is taken down, the old ones are
// released, and new ones are created in the new mode and loaded. Pointers to the old FormControl
// objects are invalid afterwards, so holders must follow onControlRemoved and onControlCreated.
void FormContainer::SetUserMode(bool run)
{
    if (run == userMode)
        return;
    if (!loaded) {
        // Nothing is loaded yet (the form's own script runs first): the controls hold no
        // properties to save and re-create from, so they only learn the mode and load later.
        userMode = run;
        designSession = designSession || !run;
        for (auto& control : controls) {
            if (control->control)
                control->control->AmbientPropertyChanged(DISPID_AMBIENT_USERMODE);
        }
        return;
    }
    std::vector<ControlDescription> source;
    // On the way back to design the snapshot taken when the run began is used, so what the run did
    // to the properties and positions is dropped. Without a snapshot the controls are asked for
    // their present state.
    if (!run && designState) {
        source = std::move(*designState);
    } else {
        for (auto& control : controls) {
            Result<ControlDescription> saved = Persisted(*control);
            if (!saved) {
                // What it was loaded with is the best that is left of it.
                Problem(control->description, "", saved.GetError().reason + "; it starts again from the properties it was loaded with");
                source.push_back(control->description);
            } else {
                source.push_back(std::move(saved).Value());
            }
        }
    }
    designState.reset();
    // Starting a run keeps a copy, since source itself is still needed below. It serves the way
    // back to design and SaveDesign during the run.
    if (run)
        designState = source;
    else
        designSession = true;

    activeControl = nullptr;
    std::vector<std::string> gone;
    // The names are noted before the list is cleared, so that those which do not come back can be
    // reported below.
    for (auto& control : controls) {
        ReleaseControl(*control);
        gone.push_back(control->description.name);
    }
    controls.clear();
    userMode = run;
    for (const ControlDescription& description : source) {
        if (std::unique_ptr<FormControl> created = registryStore ? CreateControl(*registryStore, description) : nullptr)
            controls.push_back(std::move(created));
    }
    // The script's names follow the new controls before any of them loads: loading in run mode
    // opens the data, and the events that fires reach handlers that use the other controls.
    if (onControlRemoved) {
        for (const std::string& name : gone) {
            // Only a name that no new control carries counts as removed, for instance when its
            // module can no longer be created from. The others are simply passed to
            // onControlCreated again.
            if (!Find(name))
                onControlRemoved(name);
        }
    }
    if (onControlCreated) {
        for (auto& control : controls)
            onControlCreated(*control);
    }
    for (auto& control : controls)
        LoadControl(*control);
    // Windows are made after loading, in the same order as for a first Show. A form that is not
    // visible yet leaves this to Show.
    if (run && window && IsWindowVisible(window)) {
        ActivateControls();
        FocusFirstTabStop();
    }
    if (window) {
        if (!run && IsWindowVisible(window))
            SetFocus(window); // the keys of design mode go to the form
        ::InvalidateRect(window, nullptr, TRUE);
    }
}

// A windowless control may change its own size (a combo fits its height to its font at its
// first design paint); the form draws, selects and saves the size it has now.
void FormContainer::SyncWindowlessExtent(FormControl& control)
{
    SIZE extent{};
    // If the control cannot tell its extent, the description keeps the size it had.
    if (!control.control || FAILED(control.control->GetExtentHimetric(&extent)))
        return;
    control.description.width = control::PixelsFromHimetric(extent.cx);
    control.description.height = control::PixelsFromHimetric(extent.cy);
}

// Draws whatever has no window of its own, which in design mode is normally the whole form. The
// order is that of the list, so where controls overlap the later one lies on top.
void FormContainer::DrawWindowless(HDC dc)
{
    for (auto& control : controls) {
        if (!control->control || control->window)
            continue;
        SyncWindowlessExtent(*control);
        RECT bounds = RectOf(control->description);
        control->control->DrawInto(dc, &bounds);
    }
}

// Offers a key message, before it is dispatched, to the design hooks, the focused control, the
// labels' accelerators and last to Tab handling. True means it is used up and must not be
// dispatched.
bool FormContainer::PreTranslate(MSG& message)
{
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !window)
        return false;
    FormControl* focused = FindByWindow(message.hwnd);
    if (designHooks && (message.hwnd == window || IsChild(window, message.hwnd)) && designHooks->PreTranslateKey(message))
        return true;
    if (focused) {
        activeControl = focused;
        // The control comes before the form's own keys, so one that wants Tab or an Alt
        // combination for itself can take it by returning S_OK.
        if (focused->control && focused->control->TranslateAccelerator(&message) == S_OK)
            return true;
    }
    // Alt and a label's accelerator, wherever the focus is on the form.
    if (message.message == WM_SYSKEYDOWN && userMode && (message.hwnd == window || IsChild(window, message.hwnd)) &&
        FocusByAccelerator(message.wParam))
        return true;
    if (!focused)
        return false;
    // A negative GetKeyState means the key is down. Ctrl+Tab is not used here and goes on to the
    // control's window.
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0)
        return false;
    // Tab and Shift+Tab move the focus through the controls in file order.
    auto at = std::find_if(controls.begin(), controls.end(), [&](const auto& control) { return control.get() == focused; });
    // focused came from this same list, so the search always finds it and the index is valid.
    HWND next = NextFocusable(static_cast<std::size_t>(at - controls.begin()), GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
    if (!next)
        return false;
    // The control may pass the focus on to a window inside it, so the selection below goes by
    // GetFocus and not by next. DLGC_HASSETSEL marks a window that understands EM_SETSEL, where 0
    // and -1 select everything.
    SetFocus(next);
    // Entering a field with Tab selects all of its text, so typing replaces it.
    if (HWND field = GetFocus(); field && (SendMessage(field, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(field, EM_SETSEL, 0, -1);
    return true;
}

// Walks round the list from index and gives the window of the first tab stop, or null. The start
// itself is never tried, so a single tab stop has no next one.
HWND FormContainer::NextFocusable(std::size_t index, int step) const
{
    const std::size_t count = controls.size();
    for (std::size_t offset = 1; offset < count; ++offset) {
        // count is added before the subtraction because the index is unsigned. With 4 controls,
        // going back from 0 gives (0 + 4 - 1) % 4 = 3, and going forward from 3 gives 0.
        std::size_t next = step < 0 ? (index + count - offset) % count : (index + offset) % count;
        const FormControl& candidate = *controls[next];
        if (IsTabStop(candidate))
            return candidate.window;
    }
    return nullptr;
}

namespace {

// The character after the first single "&" of a caption, upper-cased; 0 for none ("&&" is a
// plain "&").
char AcceleratorOf(const std::string& caption)
{
    // The loop stops one short of the end, so a caption that ends in a lone "&" has no
    // accelerator. In "A&&B&c" the first pair is skipped and the result is 'C'.
    for (std::size_t at = 0; at + 1 < caption.size(); ++at) {
        if (caption[at] != '&')
            continue;
        if (caption[at + 1] != '&')
            return ToAsciiUpper(caption[at + 1]);
        // Steps over the second "&" of a pair, which would otherwise be taken for the start of an
        // accelerator.
        ++at;
    }
    return 0;
}

} // namespace

bool FormContainer::FocusByAccelerator(WPARAM key)
{
    // For letters and digits the virtual key code equals the upper-case ASCII character, which
    // allows the direct comparison with AcceleratorOf. Other keys have codes that mean something
    // else as characters.
    if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')))
        return false;
    for (std::size_t index = 0; index < controls.size(); ++index) {
        FormControl& label = *controls[index];
        if (!label.actsLikeLabel)
            continue;
        // The caption is read from the label each time, so one changed by a script takes effect at
        // once. A label without a readable text caption is skipped.
        CallOutcome caption = InvokeByName(*label.object, "Caption", DISPATCH_PROPERTYGET);
        if (!caption.Succeeded() || caption.result.Type() != VT_BSTR ||
            AcceleratorOf(caption.result.GetString()) != static_cast<char>(key))
            continue;
        // The focus goes to the first tab stop after the label in file order, going round to the
        // start of the list if need be. If there is none, the key counts as unused.
        if (HWND next = NextFocusable(index, 1)) {
            SetFocus(next);
            return true;
        }
    }
    return false;
}

// The control's present place in the form's client coordinates. For one with a window the position
// comes from the window itself; otherwise the description is used.
RECT FormContainer::ControlRect(const FormControl& control) const
{
    if (control.window && window) {
        RECT rect;
        if (GetWindowRect(control.window, &rect)) {
            POINT origin{rect.left, rect.top};
            // GetWindowRect answers in screen coordinates. With the form's client area starting at
            // 100, 200, a window at 110, 220 lies at 10, 20 on the form.
            ScreenToClient(window, &origin);
            SIZE size{rect.right - rect.left, rect.bottom - rect.top};
            // A control's size is its extent, not its window's: a drop-down combo's window is
            // only its field, the rest of its extent is its dropped list's.
            SIZE extent{};
            if (control.control && SUCCEEDED(control.control->GetExtentHimetric(&extent)))
                size = SIZE{control::PixelsFromHimetric(extent.cx), control::PixelsFromHimetric(extent.cy)};
            return RECT{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
        }
    }
    return RectOf(control.description);
}

// Gives a description of the control as it is now, ready to be written or to create it again. The
// control's own description is left alone; only its modified mark is cleared, and only when every
// property could be saved.
Result<ControlDescription> FormContainer::Persisted(FormControl& control)
{
    ControlDescription description = control.description;
    RECT rect = ControlRect(control);
    description.x = rect.left;
    description.y = rect.top;
    description.width = rect.right - rect.left;
    description.height = rect.bottom - rect.top;
    // Without a property bag the control cannot be asked for its values, so the properties it was
    // given are returned with the current rect.
    if (!control.persist)
        return description;
    std::string where = "control '" + Utf8FromWindows1252(description.name) + "'";
    ComPtr<control::CPropertyBag> bag = MakeComObject<control::CPropertyBag>();
    if (HRESULT status = control.persist->Save(bag.Get(), true); FAILED(status))
        return Error{"", where + " could not save: " + DescribeHResult(status)};
    // Finds the JSON value that the property was loaded with, or null if it was not given.
    auto written = [&](const std::string& name) -> const nlohmann::ordered_json* {
        for (const auto& [givenName, value] : control.description.properties)
            if (givenName == name)
                return &value;
        return nullptr;
    };
    description.properties.clear();
    for (const auto& [name, value] : bag->Entries()) {
        std::string why;
        std::optional<nlohmann::ordered_json> json = JsonFromBagValue(value, why);
        if (!json)
            return Error{"", where + ": property '" + Utf8FromWindows1252(name) + "': " + why};
        // A list of records written as a JSON array stays one.
        const nlohmann::ordered_json* before = written(name);
        // The control hands a record list back as text. If the file had an array there, the text
        // is parsed into records again; if that does not work, it is written as a string.
        if (before && before->is_array() && value.Value().Type() == VT_BSTR) {
            if (std::optional<nlohmann::ordered_json> records = RecordsFromText(value.Value().GetString()))
                json = std::move(records);
        }
        description.properties.emplace_back(name, std::move(*json));
    }
    control.modified = false;
    return description;
}

// Finds a control's defaults by making a second one of the same class, loading it from an empty
// bag and saving it. The probe never joins the list and gets no event sink. No result means the
// defaults are unknown, which is different from an empty list.
std::optional<std::vector<std::pair<std::string, nlohmann::ordered_json>>> FormContainer::DefaultsOf(const FormControl& control)
{
    if (!registryStore || !control.persist)
        return std::nullopt;
    std::optional<CLSID> clsid = registryStore->FindProgId(control.description.progId);
    std::optional<ClassEntry> entry = clsid ? registryStore->FindClass(*clsid) : std::nullopt;
    std::string error;
    const LoadedModule* module = entry ? ModuleFor(entry->modulePath, error) : nullptr;
    ComPtr<IClassFactory> factory;
    if (!module || FAILED(module->GetClassFactory(*clsid, factory)) || !factory)
        return std::nullopt;
    void* object = nullptr;
    if (FAILED(factory->CreateInstance(nullptr, IID_IDispatch, &object)) || !object)
        return std::nullopt;
    ComPtr<IDispatch> fresh = ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(object));
    void* oleObject = nullptr;
    void* persistObject = nullptr;
    if (FAILED(fresh->QueryInterface(control::IOleControlObject::Iid, &oleObject)) || !oleObject)
        return std::nullopt;
    auto ole = ComPtr<control::IOleControlObject>::Adopt(static_cast<control::IOleControlObject*>(oleObject));
    if (FAILED(fresh->QueryInterface(control::IPersistPropertyBag::Iid, &persistObject)) || !persistObject)
        return std::nullopt;
    auto persist = ComPtr<control::IPersistPropertyBag>::Adopt(static_cast<control::IPersistPropertyBag*>(persistObject));
    // The probe answers to the control's name, as its defaults may (a caption, a tooltip).
    FormControl probe;
    probe.description = control.description;
    ComPtr<ClientSite> site = MakeComObject<ClientSite>(*this, probe, ClientSite::Role::Probe);
    // Loaded from nothing, as a control of the file whose properties are all left out is.
    ComPtr<control::CPropertyBag> empty = MakeComObject<control::CPropertyBag>();
    ComPtr<control::CPropertyBag> bag = MakeComObject<control::CPropertyBag>();
    ComPtr<control::CErrorLog> log = MakeComObject<control::CErrorLog>();
    // The order matters and the chain stops at the first failure: the site must be there before
    // loading, because defaults may depend on what it answers, and saving makes sense only after a
    // load.
    bool saved = SUCCEEDED(ole->SetSite(site.Get())) && SUCCEEDED(persist->Load(empty.Get(), log.Get()))
        && SUCCEEDED(persist->Save(bag.Get(), true));
    // The site points to the local probe, so it is taken from the control and detached on success
    // and failure alike, before the method returns.
    ole->SetSite(nullptr);
    site->Detach();
    if (!saved)
        return std::nullopt;
    std::vector<std::pair<std::string, nlohmann::ordered_json>> defaults;
    for (const auto& [name, value] : bag->Entries()) {
        std::string why;
        // A default that cannot be written as JSON is left out of the list, so LeaveOutDefaults
        // does not drop the property on its account.
        if (std::optional<nlohmann::ordered_json> json = JsonFromBagValue(value, why))
            defaults.emplace_back(name, std::move(*json));
    }
    return defaults;
}

// Shortens a description to what differs from a fresh control. If the defaults cannot be found,
// all remaining properties are written, which makes the file longer but loses nothing.
void FormContainer::LeaveOutDefaults(const FormControl& control, ControlDescription& description)
{
    // The form's rect gives the size and the form itself its identity: the control's own copies
    // of them would only repeat what loading sets anyway.
    std::erase_if(description.properties, [](const auto& entry) {
        return entry.first == "_ExtentX" || entry.first == "_ExtentY" || entry.first == "ContainerID";
    });
    std::optional<std::vector<std::pair<std::string, nlohmann::ordered_json>>> defaults = DefaultsOf(control);
    if (!defaults)
        return;
    // The version stamp stays: it keeps the entry from being empty, which would make a control
    // start as a new one (whose defaults may differ from those of one loaded without them).
    std::erase_if(description.properties, [&](const auto& entry) {
        // Name and value must both match. If a fresh control saves Enabled as true, an entry with
        // true is dropped and one with false stays.
        return entry.first != "_Version" && std::find(defaults->begin(), defaults->end(), entry) != defaults->end();
    });
}

// Writes the controls with their present values, whatever the mode. SaveDesign is the one to call
// when a running form must not leave its run-time values in the file.
Result<void> FormContainer::Save(const std::filesystem::path& path)
{
    // Every control is saved before anything is written, so a control that cannot save leaves
    // the file as it was.
    FormDescription saved = form;
    saved.controls.clear();
    for (auto& control : controls) {
        Result<ControlDescription> description = Persisted(*control);
        if (!description)
            return Error{path.string(), description.GetError().reason};
        LeaveOutDefaults(*control, description.Value());
        saved.controls.push_back(std::move(description).Value());
    }
    return SaveFormFile(saved, path);
}

// During a run the snapshot from its start is written instead of the live values; in design mode,
// or without a snapshot, this is the same as Save.
Result<void> FormContainer::SaveDesign(const std::filesystem::path& path)
{
    if (!userMode || !designState)
        return Save(path);
    FormDescription saved = form;
    saved.controls = *designState;
    for (ControlDescription& description : saved.controls) {
        // The live control serves only to find the defaults of its class, so it must have the same
        // ProgID. An entry whose control is gone or was replaced by another kind is written in
        // full.
        if (FormControl* control = Find(description.name); control && control->description.progId == description.progId)
            LeaveOutDefaults(*control, description);
    }
    return SaveFormFile(saved, path);
}

// Creates, loads and lists one control, and gives it a window if the form is already running on
// screen. The returned pointer belongs to the container; null means that the reason was reported.
FormControl* FormContainer::AddControl(const ControlDescription& description)
{
    if (!registryStore) {
        Problem(description, "", "the form has no registry to create controls from");
        return nullptr;
    }
    std::unique_ptr<FormControl> created = CreateControl(*registryStore, description);
    if (!created)
        return nullptr;
    // The reference stays good after the unique_ptr moves into the list, because the object itself
    // does not move.
    FormControl& control = *created;
    if (control.control && (description.width <= 0 || description.height <= 0)) {
        // The control's own initial size stands in for what was not given.
        if (control.persist)
            control.persist->InitNew();
        SIZE extent{};
        if (SUCCEEDED(control.control->GetExtentHimetric(&extent))) {
            // Only a side that was not given is filled in, with at least one pixel: for width 100
            // and height 0 the width stays 100 and the height comes from the extent.
            if (control.description.width <= 0)
                control.description.width = std::max(1, static_cast<int>(control::PixelsFromHimetric(extent.cx)));
            if (control.description.height <= 0)
                control.description.height = std::max(1, static_cast<int>(control::PixelsFromHimetric(extent.cy)));
        }
    }
    // The control is loaded before it joins the list, so Find does not return it while it loads.
    // onControlCreated follows once it is both loaded and listed.
    LoadControl(control);
    controls.push_back(std::move(created));
    if (onControlCreated)
        onControlCreated(control);
    if (userMode && window && IsWindowVisible(window))
        ActivateControls();
    if (window)
        ::InvalidateRect(window, nullptr, TRUE);
    return &control;
}

// Takes out one control of this form; one that is not in the list is left alone. The reference
// passed in is dead afterwards.
void FormContainer::RemoveControl(FormControl& control)
{
    auto found = std::find_if(controls.begin(), controls.end(), [&](const auto& each) { return each.get() == &control; });
    if (found == controls.end())
        return;
    // Both values are copied while the control is whole: ReleaseControl clears its window, which
    // ControlRect uses, and the name must outlive the object for onControlRemoved.
    std::string name = control.description.name;
    RECT area = ControlRect(control);
    ReleaseControl(control);
    // The object is released after it left the list, so nothing it does while going finds it.
    std::unique_ptr<FormControl> removed = std::move(*found);
    controls.erase(found);
    removed.reset();
    if (onControlRemoved)
        onControlRemoved(name);
    if (window)
        ::InvalidateRect(window, &area, TRUE);
}

// Moves and sizes a control in form coordinates. A rect with its edges crossed gives size zero
// rather than a negative one: left 50 and right 40 give width 0.
void FormContainer::SetControlRect(FormControl& control, const RECT& rect)
{
    RECT before = ControlRect(control);
    int width = std::max<LONG>(0, rect.right - rect.left);
    int height = std::max<LONG>(0, rect.bottom - rect.top);
    control.description.x = rect.left;
    control.description.y = rect.top;
    // An active control is told its new rect and places its own window; a window without such a
    // control is moved directly; without a window only the description and the extent change.
    if (control.window && control.control) {
        RECT position{rect.left, rect.top, rect.left + width, rect.top + height};
        control.control->SetObjectRects(&position);
        control.description.width = width;
        control.description.height = height;
    } else if (control.window) {
        MoveWindow(control.window, rect.left, rect.top, width, height, TRUE);
        control.description.width = width;
        control.description.height = height;
    } else {
        control.description.width = width;
        control.description.height = height;
        if (control.control) {
            // The control may take another size or refuse the new one: the form keeps the one it has.
            SIZE extent{control::HimetricFromPixels(width), control::HimetricFromPixels(height)};
            control.control->SetExtentHimetric(&extent);
            SyncWindowlessExtent(control);
        }
    }
    if (window) {
        ::InvalidateRect(window, &before, TRUE);
        // The rect is asked for again because the control may have settled on another size than
        // the one requested. Both the old and the new area are redrawn, so no trace stays behind.
        RECT after = ControlRect(control);
        ::InvalidateRect(window, &after, TRUE);
    }
}

} // namespace velk::host
