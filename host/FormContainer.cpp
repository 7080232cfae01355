#include "host/FormContainer.h"

#include <algorithm>
#include <limits>

#include "host/Windows1252.h"
#include "platform/com/DispatchCall.h"
#include "platform/com/ModuleExports.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace velk::host {

using namespace com;

namespace {

constexpr char FormClassName[] = "VelkForm";

void RegisterFormClass(WNDPROC procedure)
{
    WNDCLASS existing{};
    if (GetClassInfo(nullptr, FormClassName, &existing))
        return;
    WNDCLASS formClass{};
    formClass.lpfnWndProc = procedure;
    formClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    formClass.hbrBackground = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    formClass.lpszClassName = FormClassName;
    RegisterClass(&formClass);
}

// A persisted value as the automation value a property put takes.
std::optional<Variant> VariantFromJson(const nlohmann::ordered_json& value, std::string& why)
{
    if (value.is_null())
        return Variant();
    if (value.is_boolean())
        return Variant(value.get<bool>());
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            std::uint64_t number = value.get<std::uint64_t>();
            if (number <= std::numeric_limits<std::int32_t>::max())
                return Variant(static_cast<std::int32_t>(number));
            // OLE colours such as 2147483663 (0x8000000F) are unsigned 32-bit values.
            if (number <= std::numeric_limits<std::uint32_t>::max())
                return Variant(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
            return Variant(static_cast<double>(number));
        }
        std::int64_t number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max())
            return Variant(static_cast<std::int32_t>(number));
        return Variant(static_cast<double>(number));
    }
    if (value.is_number())
        return Variant(value.get<double>());
    if (value.is_string()) {
        std::optional<std::string> text = Windows1252FromUtf8(value.get_ref<const std::string&>());
        if (!text) {
            why = "holds a character that Windows-1252 cannot show";
            return std::nullopt;
        }
        return Variant(std::move(*text));
    }
    why = std::string("a value of type ") + value.type_name() + " cannot be set through dispatch";
    return std::nullopt;
}

std::string DescribeFailure(const CallOutcome& outcome)
{
    return outcome.Describe();
}

} // namespace

FormContainer::FormContainer(FormDescription description, EventCallback eventCallback, ProblemCallback problemCallback)
    : form(std::move(description)), onEvent(std::move(eventCallback)), onProblem(std::move(problemCallback))
{
}

FormContainer::~FormContainer()
{
    for (auto& control : controls) {
        if (control->connection)
            control->connection->Unadvise(control->cookie);
    }
    controls.clear();
    if (window && IsWindow(window))
        DestroyWindow(window);
    modules.clear();
}

LRESULT FormContainer::FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<FormContainer*>(GetWindowLongPtr(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        if (self) {
            RECT client;
            GetClientRect(window, &client);
            HBRUSH brush = CreateSolidBrush(TranslateColor(self->form.backColor));
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            return 1;
        }
        break;
    case WM_CLOSE:
        if (self && self->onClosing)
            self->onClosing();
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (self) {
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

void FormContainer::Create(const RegistryStore& registry)
{
    RegisterFormClass(FormProcedure);
    window = CreateWindowEx(0, FormClassName, form.caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                            form.width, form.height, nullptr, nullptr, nullptr, nullptr);
    if (window) {
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // The file gives the client size; the frame comes on top of it.
        RECT outer;
        RECT client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        int frameWidth = (outer.right - outer.left) - client.right;
        int frameHeight = (outer.bottom - outer.top) - client.bottom;
        MoveWindow(window, 0, 0, form.width + frameWidth, form.height + frameHeight, FALSE);
    }
    for (const ControlDescription& description : form.controls) {
        if (auto control = CreateControl(registry, description))
            controls.push_back(std::move(control));
    }
}

void FormContainer::Show()
{
    if (!window)
        return;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

FormControl* FormContainer::Find(std::string_view name)
{
    auto found = std::find_if(controls.begin(), controls.end(),
                              [&](const auto& control) { return control->description.name == name; });
    return found == controls.end() ? nullptr : found->get();
}

void FormContainer::Problem(const ControlDescription& control, const std::string& place, const std::string& reason)
{
    std::string text = form.path.string() + ": control '" + Utf8FromWindows1252(control.name) + "'";
    if (!place.empty())
        text += ": " + place;
    onProblem(text + ": " + reason);
}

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

std::unique_ptr<FormControl> FormContainer::CreateControl(const RegistryStore& registry, const ControlDescription& description)
{
    std::optional<CLSID> clsid = registry.FindProgId(description.progId);
    std::optional<ClassEntry> entry = clsid ? registry.FindClass(*clsid) : std::nullopt;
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
    control->object = ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(object));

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
                if (events != described.interfaces.end())
                    control->events = &*events;
            }
        }
    }

    void* connection = nullptr;
    if (SUCCEEDED(control->object->QueryInterface(IConnectionPoint::Iid, &connection)) && connection) {
        control->connection = ComPtr<IConnectionPoint>::Adopt(static_cast<IConnectionPoint*>(connection));
        FormControl* target = control.get();
        ComPtr<IDispatch> sink = MakeEventSink([this, target](DISPID id, std::span<Variant> arguments) {
            const MemberInfo* event = target->events ? target->events->FindMember(id) : nullptr;
            onEvent(*target, id, event, arguments);
        });
        if (FAILED(control->connection->Advise(sink.Get(), &control->cookie))) {
            Problem(description, "", "its events cannot be connected");
            control->connection = nullptr;
        }
    }
    ApplyProperties(*control);
    return control;
}

void FormContainer::ApplyProperties(FormControl& control)
{
    for (const auto& [name, value] : control.description.properties) {
        std::string place = "property '" + Utf8FromWindows1252(name) + "'";
        std::string why;
        std::optional<Variant> converted = VariantFromJson(value, why);
        if (!converted) {
            Problem(control.description, place, why);
            continue;
        }
        CallOutcome outcome = InvokeByName(*control.object, name, DISPATCH_PROPERTYPUT, {std::move(*converted)});
        if (!outcome.Succeeded())
            Problem(control.description, place, Utf8FromWindows1252(DescribeFailure(outcome)));
    }
}

} // namespace velk::host
