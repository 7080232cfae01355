#pragma once

// One run of a form: the backend, the container, the Lua state and the transcript, wired so
// that every fired event reaches its Lua handler, the transcript and ui.events, and every
// message box and print reaches the transcript in the order they happened.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/Designer.h"
#include "host/FormContainer.h"
#include "host/ScriptEngine.h"
#include "platform/backend/Backend.h"

namespace velk::host {

struct EventRecord {
    std::string control;
    std::string event;
    std::vector<com::Variant> arguments; // by value, as fired
};

// How far the form's own script is trusted, and the limits every script of the run has.
struct RunTrust {
    bool trusted = false;
    ScriptLimits limits;
};

class FormRun {
public:
    // `err` receives problems and handler errors as they happen.
    FormRun(backend::Backend& backend, FormDescription form, std::ostream& err, RunTrust trust = {});
    ~FormRun();

    // Creates the form and its controls and defines the globals and the ui table; the
    // controls' properties are not loaded yet, so that the form's script can set up its
    // handlers (events and dialogs while loading) first.
    void Start(const com::RegistryStore& registry, bool userMode);
    // Loads the controls' persisted properties.
    void Load();
    // Shows the form and paints it once.
    void Show();
    // The form's own events, to the handlers Form_Load and Form_Unload. Load runs once the
    // form shows in run mode: every data source that opens on start is open and every control
    // has linked. Unload runs when the form is asked to close in run mode; its handler
    // returning true for `cancel` keeps the form open. Unload gives whether the form may close.
    void FireLoad();
    bool FireUnload();
    // Every request to close the form (the close box, Alt+F4, the desktop, ui.close) comes
    // here, and only here is it decided: unsaved design changes are asked about, Form_Unload
    // runs, and a record still being edited is asked about (save, discard or stay). True
    // when the form may close.
    bool QueryClose();

    backend::Backend& Backend() { return backend; }
    FormContainer& Form() { return *container; }
    Designer& FormDesigner() { return *designer; }
    ScriptEngine& Engine() { return *engine; }
    bool Headless() const { return headless; }
    void SetHeadless(bool value) { headless = value; }

    void TranscriptLine(const std::string& line);
    // Message boxes shown since the last look, into the transcript; also when writing it.
    void NoteMessageBoxes();
    const std::vector<std::string>& Transcript() const { return transcript; }
    bool WriteTranscript(const std::filesystem::path& path, std::string& error);

    // For ui.events and ui.messageboxes: everything since the previous call.
    std::vector<EventRecord> TakeEvents();
    std::vector<win::MessageBoxRecord> TakeMessageBoxes();

    // A problem with the form (its file, a control that cannot be made): to stderr and the
    // transcript.
    void Problem(const std::string& text);
    // Everything that went wrong so far: problems, Error events, handler errors, message boxes.
    int Troubles();

    // A script's error, also in a message box when the form runs in a window.
    void ShowScriptError(const std::string& what, const std::string& error);

    // Handler errors (each with its traceback) that were reported while the form ran.
    int HandlerErrors() const { return handlerErrors; }

    // The backend's beep count at the last ui.beeps.
    int beepsSeen = 0;

private:
    // A modal loop has nothing to do: the script's dialog handler may act on the dialog.
    bool OnIdle();
    void OnEvent(FormControl& control, com::DISPID id, const com::MemberInfo* event, std::span<com::Variant> arguments);
    void Dispatch(const std::string& control, const std::string& event, std::span<com::Variant> arguments);
    // A sandboxed script called what it may not: on stderr, in the transcript and, in a
    // window, once per call on screen. A path it was refused goes to stderr and the transcript;
    // the error itself reaches the handler.
    void OnBlocked(const std::string& call, const std::string& message);

    backend::Backend& backend;
    std::ostream& err;
    bool headless = true;
    std::vector<std::string> transcript;
    std::size_t boxesInTranscript = 0;
    std::size_t boxesTaken = 0;
    std::vector<EventRecord> events;
    int handlerErrors = 0;
    bool askingToClose = false; // QueryClose is asking
    int problems = 0;
    int errorEvents = 0;
    HWND dialogHandled = nullptr; // the dialog the handler saw last, and how often in a row
    int dialogCalls = 0;
    std::vector<std::string> blockedShown; // the blocked calls told on screen
    std::unique_ptr<FormContainer> container;
    std::unique_ptr<ScriptEngine> engine; // after the container: released first
    std::unique_ptr<Designer> designer; // hooked into the container: released before it
};

} // namespace velk::host
