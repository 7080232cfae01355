// One run of a form: the backend, the container, the Lua state and the transcript, wired so that
// every fired event reaches its Lua handler, the transcript and ui.events, and every message box
// and print reaches the transcript in the order they happened.

#include "host/FormRun.h"

#include <algorithm>
#include <fstream>

#include "base/FlagScope.h"
#include "base/Windows1252.h"
#include "host/DialogLibrary.h"
#include "host/Sandbox.h"
#include "host/UiLibrary.h"
#include "host/UnsavedRecords.h"
#include "platform/win/DialogManager.h"
#include "platform/win/MessageBox.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace velk::host {

using namespace com;

namespace {

std::string Quoted(const std::string& windowsText)
{
    return DescribeForTranscript(Variant(windowsText));
}

} // namespace

namespace {

// "velk run --trust FORM.json, or velk trust add FOLDER", for the form at `path`.
std::string TrustHint(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    return "the form is not trusted, so its script runs in a sandbox; to trust it, run it with velk run --trust " +
           absolute.string() + ", or trust its folder with velk trust add " + absolute.parent_path().string();
}

} // namespace

FormRun::FormRun(backend::Backend& runBackend, FormDescription form, std::ostream& errorStream, RunTrust trust)
    : backend(runBackend), err(errorStream)
{
    ScriptPolicy policy;
    policy.trusted = trust.trusted;
    policy.folder = form.path.parent_path();
    policy.trustHint = TrustHint(form.path);
    policy.limits = trust.limits;
    policy.blocked = [this](const std::string& call, const std::string& message) { OnBlocked(call, message); };
    policy.refused = [this](const std::string& /*call*/, const std::string& message) {
        err << "velk: " << message << '\n';
        TranscriptLine("blocked " + message);
    };
    container = std::make_unique<FormContainer>(
        std::move(form),
        [this](FormControl& control, DISPID id, const MemberInfo* event, std::span<Variant> arguments) {
            OnEvent(control, id, event, arguments);
        },
        [this](const std::string& problem) { Problem(problem); });
    container->SetDataConfinedToFolder(!trust.trusted);
    engine = std::make_unique<ScriptEngine>([this](const std::string& line) { TranscriptLine("print " + line); },
                                            std::move(policy));
    container->OnControlCreated([this](FormControl& control) { engine->DefineControl(control.description.name, control.object); });
    container->OnControlRemoved([this](const std::string& name) {
        if (engine)
            engine->UndefineControl(name);
    });
    container->OnControlReleased([this](FormControl& control) {
        if (engine)
            engine->DetachObject(control.object.Get());
    });
    designer = std::make_unique<Designer>(
        *container,
        [this](const std::string& text) {
            // An action of the mouse or the keyboard failed: the user sees why.
            err << "velk: " << text << '\n';
            TranscriptLine("problem " + text);
            std::string shown = Windows1252FromUtf8(text).value_or(text);
            MessageBox(container->Window(), shown.c_str(), "Form Designer", MB_OK | MB_ICONEXCLAMATION);
            NoteMessageBoxes();
        },
        [this](std::string_view name) { return engine->HasGlobal(std::string(name)); });
    designer->OnRunEvents([this] { FireLoad(); }, [this] { return FireUnload(); });
    container->OnCloseQuery([this] { return QueryClose(); });
    backend.SetIdleHandler([this] { return OnIdle(); });
}

bool FormRun::OnIdle()
{
    // A handler that keeps asking to be called again without closing its dialog would hold
    // the modal loop forever.
    constexpr int MaximumCallsPerDialog = 1000;
    HWND dialog = ActiveDialog();
    if (!dialog)
        return false;
    dialogCalls = dialog == dialogHandled ? dialogCalls + 1 : 1;
    dialogHandled = dialog;
    if (dialogCalls > MaximumCallsPerDialog) {
        ++handlerErrors;
        err << "velk: the ui.ondialog handler left the dialog open " << MaximumCallsPerDialog << " times; it is closed\n";
        return false;
    }
    std::string error;
    bool handled = false;
    bool goOn = RunDialogHandler(engine->State(), dialog, error, handled);
    if (!error.empty()) {
        ++handlerErrors;
        err << "velk: error in the ui.ondialog handler: " << error << '\n';
        TranscriptLine("error ui.ondialog");
    }
    NoteMessageBoxes();
    // A dialog the handler closed ends its modal loop now, not at the desktop's next event.
    if (handled && win::DialogEnded(dialog))
        return true;
    return goOn;
}

FormRun::~FormRun()
{
    // The idle handler captures this and uses the engine, so it is detached before anything is
    // destroyed. The designer goes next, while the container and engine that its callbacks use
    // still exist.
    backend.SetIdleHandler({});
    designer.reset();
    // The script's references go before the controls, the controls before their modules.
    engine.reset();
    container.reset();
}

void FormRun::Start(const RegistryStore& registry, bool userMode)
{
    container->Create(registry, userMode);
    for (auto& control : container->Controls())
        engine->DefineControl(control->description.name, control->object);
    lua_State* state = engine->State();
    OpenUiLibrary(state, *this, engine->Trusted() ? UiFileAccess::Any : UiFileAccess::FormFolder);
    lua_setglobal(state, "ui");
    if (!engine->Trusted()) {
        // The user's own scripts keep a ui that writes anywhere.
        PushTrustedEnvironment(state);
        lua_pushstring(state, "ui");
        OpenUiLibrary(state, *this, UiFileAccess::Any);
        lua_rawset(state, -3);
        lua_pop(state, 1);
    }
}

void FormRun::Load()
{
    container->Load();
    NoteMessageBoxes();
}

void FormRun::Show()
{
    container->Show();
    backend.Pump();
    NoteMessageBoxes();
}

void FormRun::Problem(const std::string& text)
{
    ++problems;
    err << "velk: " << text << '\n';
    TranscriptLine("problem " + text);
}

int FormRun::Troubles()
{
    NoteMessageBoxes();
    return problems + errorEvents + handlerErrors + static_cast<int>(backend.MessageBoxes().size());
}

void FormRun::ShowScriptError(const std::string& what, const std::string& error)
{
    // Headless, stderr and the transcript say it; on a desktop the user may see neither.
    if (headless)
        return;
    std::string text = what + ":\n\n" + Windows1252FromUtf8(error).value_or(error);
    HWND owner = container->Window() && IsWindow(container->Window()) ? container->Window() : nullptr;
    MessageBox(owner, text.c_str(), "Script Error", MB_OK | MB_ICONEXCLAMATION);
    NoteMessageBoxes();
}

void FormRun::TranscriptLine(const std::string& line)
{
    // Boxes shown since the last line go in first, which keeps the order of events.
    // NoteMessageBoxes appends to transcript directly, since calling back here would recurse.
    NoteMessageBoxes();
    transcript.push_back(line);
}

void FormRun::NoteMessageBoxes()
{
    // This cursor is separate from boxesTaken, so a script that takes the boxes removes none from
    // the transcript. With three boxes and the cursor at 1, the boxes at 1 and 2 are added and the
    // cursor ends at 3.
    const auto& boxes = backend.MessageBoxes();
    for (; boxesInTranscript < boxes.size(); ++boxesInTranscript) {
        const win::MessageBoxRecord& box = boxes[boxesInTranscript].box;
        transcript.push_back("msgbox " + Quoted(box.caption) + " " + Quoted(box.text));
    }
}

bool FormRun::WriteTranscript(const std::filesystem::path& path, std::string& error)
{
    NoteMessageBoxes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : transcript)
        file << line << '\n';
    // A failed open also leaves the stream in a failed state, so this one check covers opening,
    // writing and flushing.
    if (!file.flush()) {
        error = path.string() + ": cannot write the transcript";
        return false;
    }
    return true;
}

std::vector<EventRecord> FormRun::TakeEvents()
{
    return std::exchange(events, {});
}

std::vector<win::MessageBoxRecord> FormRun::TakeMessageBoxes()
{
    std::vector<win::MessageBoxRecord> taken;
    const auto& boxes = backend.MessageBoxes();
    for (; boxesTaken < boxes.size(); ++boxesTaken)
        taken.push_back(boxes[boxesTaken].box);
    return taken;
}

// The form's events go under its own name where a control's go under the control's.
const std::string FormEventSource(FormOwnName);

void FormRun::FireLoad()
{
    if (!container->UserMode() || container->Closed())
        return;
    // The controls link and the master opens its data at the first paint.
    backend.Pump();
    Dispatch(FormEventSource, "Load", {});
}

bool FormRun::FireUnload()
{
    if (!container->UserMode())
        return true;
    VARIANT_BOOL cancel = 0;
    Variant arguments[] = {Variant::ByRefBool(&cancel)};
    Dispatch(FormEventSource, "Unload", arguments);
    if (cancel == 0)
        return true;
    TranscriptLine("unload cancelled");
    return false;
}

void FormRun::OnBlocked(const std::string& call, const std::string& message)
{
    err << "velk: " << message << '\n';
    TranscriptLine("blocked " + call + " (the form is not trusted: velk run --trust FORM.json, or velk trust add FOLDER)");
    if (headless || std::find(blockedShown.begin(), blockedShown.end(), call) != blockedShown.end())
        return;
    blockedShown.push_back(call);
    std::string shown = Windows1252FromUtf8(message).value_or(message);
    MessageBox(container->Window(), shown.c_str(), "Blocked by the sandbox", MB_OK | MB_ICONEXCLAMATION);
    NoteMessageBoxes();
}

bool FormRun::QueryClose()
{
    // A request that arrives while one is being asked about (the close box clicked again
    // behind the question) is that same request, not a second question.
    if (askingToClose)
        return false;
    FlagScope asking(askingToClose);
    bool mayClose = designer->ConfirmClose() && FireUnload() && (!container->UserMode() || ConfirmUnsavedRecords(*container));
    NoteMessageBoxes();
    return mayClose;
}

void FormRun::OnEvent(FormControl& control, DISPID id, const MemberInfo* event, std::span<Variant> arguments)
{
    Dispatch(control.description.name, event ? event->name : "Event" + std::to_string(id), arguments);
}

void FormRun::Dispatch(const std::string& source, const std::string& name, std::span<Variant> arguments)
{
    EventRecord record{source, name, {}};
    std::string line = "event " + Utf8FromWindows1252(source) + " " + Utf8FromWindows1252(name);
    for (const Variant& argument : arguments) {
        record.arguments.push_back(argument.Value());
        line += " " + DescribeForTranscript(argument);
    }
    TranscriptLine(line);
    events.push_back(std::move(record));
    if (name == "Error" && source != FormEventSource && arguments.size() >= 2) {
        // A data error also reaches whoever runs the form, whatever the handler does with it.
        ++errorEvents;
        Variant description = arguments[1].Value();
        std::string text = description.Type() == VT_BSTR ? description.GetString() : DescribeForTranscript(description);
        if (text.starts_with(source + ": "))
            text.erase(0, source.size() + 2); // the control's texts start with its name
        err << "velk: " << Utf8FromWindows1252(source) << ": error " << DescribeForTranscript(arguments[0]) << ": "
            << Utf8FromWindows1252(text) << '\n';
    }

    std::string error;
    if (!engine->FireEvent(source, name, arguments, error)) {
        ++handlerErrors;
        err << "velk: error in " << Utf8FromWindows1252(source + "_" + name) << ": " << error << '\n';
        TranscriptLine("error " + Utf8FromWindows1252(source + "_" + name));
        ShowScriptError("Error in " + source + "_" + name, error);
    }
}

} // namespace velk::host
