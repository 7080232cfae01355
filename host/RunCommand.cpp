// `velk run FORM.json [options]` (PrintRunHelp lists them).

#include "host/RunCommand.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "base/Windows1252.h"
#include "host/CommandLine.h"
#include "host/TrustedFolders.h"
#include "host/UnsavedRecords.h"
#include "host/FormRun.h"
#include "host/ModuleCommands.h"
#include "platform/backend/SdlBackend.h"
#include "platform/com/ModuleLoader.h"
#include "platform/com/RegistryStore.h"
#include "platform/gfx/GdiObjects.h"
#include "platform/gfx/ImageIO.h"
#include "platform/widgets/SystemClasses.h"
#include "platform/win/Window.h"

namespace velk::host {

using namespace com;

namespace {

// The folder of the running program: in a build tree, where the modules are.
std::optional<std::filesystem::path> ProgramFolder()
{
    // Linux keeps a link to the running executable here. The error_code form makes a failed read
    // come back as no folder instead of an exception.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return program.parent_path();
}

// The build's own registry beside the program, which `velk register --build` writes.
std::optional<std::filesystem::path> BuildRegistry()
{
    std::optional<std::filesystem::path> folder = ProgramFolder();
    if (!folder)
        return std::nullopt;
    // The path is returned whether or not the file exists, so a caller that needs an existing
    // registry has to check, as ChosenRegistry does.
    return *folder / "registry.json";
}

// --registry, else VELK_REGISTRY, else the build's own registry when there is one, else the
// user's.
std::optional<std::filesystem::path> ChosenRegistry(const std::optional<std::filesystem::path>& named)
{
    // A registry named on the command line is taken without checking that it exists; a wrong name
    // shows up when the caller loads it.
    if (named)
        return named;
    const char* variable = std::getenv("VELK_REGISTRY");
    // A variable that is set but empty counts as not set, so the search goes on to the next place.
    if (variable && *variable)
        return std::filesystem::path(variable);
    if (std::optional<std::filesystem::path> local = BuildRegistry(); local && std::filesystem::exists(*local))
        return local;
    if (Result<std::filesystem::path> standard = RegistryStore::DefaultPath())
        return *standard;
    return std::nullopt;
}

// Shared by the help and by the command line errors that concern the shape of the command; errors
// about one bad value print just their own line.
constexpr char RunUsage[] =
    "usage: velk run FORM.json [--design] [--headless] [--script FILE.lua] [--screenshot FILE.png] [--transcript FILE]\n"
    "                [--registry FILE] [--screen WxH] [--scale N] [--strict] [--trust] [--timeout SECONDS]\n"
    "                [--handler-limit SECONDS] [--memory-limit MB] [--text smooth|hinted|mono]\n";

// One line per option, in the usage's order.
constexpr char RunOptionsHelp[] =
    "  --design                 open the form in design mode (the form designer)\n"
    "  --headless               run on a virtual screen without a window; the run ends when the scripts return\n"
    "  --script FILE.lua        run this script once the form has loaded and shown\n"
    "  --screenshot FILE.png    write a picture of the form when the run ends\n"
    "  --transcript FILE        write every event, print, message box and problem of the run\n"
    "  --registry FILE          create the controls from this registry\n"
    "  --screen WxH             the size of the virtual screen (16 to 8192 each way)\n"
    "  --scale N                show the window N times as large\n"
    "  --strict                 exit 1 when anything went wrong: a problem with the form, an Error event,\n"
    "                           a message box, a script error\n"
    "  --trust                  run the form's script with the full Lua libraries (see velk trust)\n"
    "  --timeout SECONDS        stop the whole run after this long\n"
    "  --handler-limit SECONDS  stop an event handler that runs longer (default 5; 0: no limit)\n"
    "  --memory-limit MB        the most memory the scripts may use (default 256; 0: no limit)\n"
    "  --text smooth|hinted|mono  how text is drawn: smooth (grey), hinted (snapped to the pixels; the\n"
    "                           default in a window) or mono (no antialiasing at UI sizes); VELK_TEXT too\n";

// The outcome of a parsed command line. An empty optional means the option was not given, which
// lets RunFormCommand tell a missing --scale or --text from a chosen one and turn to the
// environment or a default.
struct RunOptions {
    std::filesystem::path form;
    bool headless = false;
    bool design = false;
    bool strict = false; // anything that went wrong fails the run
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> transcript;
    std::optional<std::filesystem::path> registry;
    SIZE screen = backend::Backend::DefaultScreen;
    bool screenGiven = false; // in a window: the whole screen in one desktop window
    std::optional<int> scale;
    std::optional<gfx::TextRendering> text;
    bool trust = false;
    std::optional<std::chrono::milliseconds> timeout;
    ScriptLimits limits;
};

// A whole number from 1 to the largest scale the window backend draws at.
std::optional<int> ParseScale(std::string_view text)
{
    int scale = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
    // The end pointer must reach the end of the text, so "2x" is refused although it starts with a
    // valid number. The same check guards the other number parsers here.
    if (error != std::errc() || end != text.data() + text.size() || scale < 1 || scale > backend::SdlBackend::MaximumScale)
        return std::nullopt;
    return scale;
}

// Seconds as a number from 0 (when zero is allowed) to a day.
std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text, bool zeroAllowed)
{
    double seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Written as !(seconds >= 0) so that "nan", which from_chars accepts, is refused too; a plain
    // seconds < 0 would let it through. Where zero is not allowed, anything below a millisecond is
    // refused as well, since 0.0005 would be cut to 0 ms below.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) || seconds > 86400 ||
        (!zeroAllowed && seconds * 1000 < 1))
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
}

// Reads whole megabytes and returns bytes, with 0 kept as 0 for no limit. For example "256" gives
// 268435456. The number is unsigned, so a text with a minus sign fails to parse.
std::optional<std::size_t> ParseMegabytes(std::string_view text)
{
    std::size_t megabytes = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), megabytes);
    // The bound of 1048576 MB is checked before the shift below, so the result is at most 2 to the
    // power 40 and fits a 64-bit size without overflow.
    if (error != std::errc() || end != text.data() + text.size() || megabytes > (std::size_t{1} << 20))
        return std::nullopt;
    return megabytes << 20;
}

// Reads WIDTHxHEIGHT with a small x, such as "800x600". Each number has to fill its side of the
// first x completely, so "x600", "800x" and "800x600x2" all give nothing, as does a side outside
// 16 to 8192.
std::optional<SIZE> ParseScreen(std::string_view text)
{
    std::size_t separator = text.find('x');
    if (separator == std::string_view::npos)
        return std::nullopt;
    int width = 0;
    int height = 0;
    auto [widthEnd, widthError] = std::from_chars(text.data(), text.data() + separator, width);
    auto [heightEnd, heightError] = std::from_chars(text.data() + separator + 1, text.data() + text.size(), height);
    if (widthError != std::errc() || heightError != std::errc() || widthEnd != text.data() + separator ||
        heightEnd != text.data() + text.size() || width < 16 || height < 16 || width > 8192 || height > 8192)
        return std::nullopt;
    return SIZE{width, height};
}

// Nothing, with the message written, for a bad command line.
std::optional<RunOptions> ParseRunOptions(std::span<const std::string_view> arguments, std::ostream& err)
{
    RunOptions options;
    bool haveForm = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string_view argument = arguments[index];
        // Fetches the value that belongs to the current option. It moves index on, so the loop
        // does not read the value again as an option or a form name. The argument is taken
        // whatever it looks like, and when none is left the message is written here and the caller
        // just returns.
        auto value = [&]() -> std::optional<std::string_view> {
            if (index + 1 >= arguments.size()) {
                err << "velk run: " << argument << " needs a value\n" << RunUsage;
                return std::nullopt;
            }
            return arguments[++index];
        };
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--design") {
            options.design = true;
        } else if (argument == "--strict") {
            options.strict = true;
        } else if (argument == "--script" || argument == "--screenshot" || argument == "--transcript" || argument == "--registry") {
            std::optional<std::string_view> path = value();
            if (!path)
                return std::nullopt;
            // The four file options differ only in where the path is stored, so a reference picks
            // the field and one assignment serves them all. When an option is repeated, the last
            // value stays.
            auto& slot = argument == "--script" ? options.script : argument == "--screenshot" ? options.screenshot
                       : argument == "--transcript"                  ? options.transcript
                                                                     : options.registry;
            slot = std::filesystem::path(std::string(*path));
        } else if (argument == "--screen") {
            std::optional<std::string_view> text = value();
            if (!text)
                return std::nullopt;
            std::optional<SIZE> screen = ParseScreen(*text);
            if (!screen) {
                err << "velk run: --screen takes WIDTHxHEIGHT between 16 and 8192, got '" << *text << "'\n";
                return std::nullopt;
            }
            options.screen = *screen;
            options.screenGiven = true;
        } else if (argument == "--text") {
            std::optional<std::string_view> name = value();
            if (!name)
                return std::nullopt;
            options.text = gfx::ParseTextRendering(*name);
            if (!options.text) {
                err << "velk run: --text takes smooth, hinted or mono, got '" << *name << "'\n";
                return std::nullopt;
            }
        } else if (argument == "--scale") {
            std::optional<std::string_view> text = value();
            if (!text)
                return std::nullopt;
            options.scale = ParseScale(*text);
            if (!options.scale) {
                err << "velk run: --scale takes a whole number from 1 to " << backend::SdlBackend::MaximumScale << ", got '" << *text << "'\n";
                return std::nullopt;
            }
        } else if (argument == "--trust") {
            options.trust = true;
        } else if (argument == "--timeout" || argument == "--handler-limit") {
            std::optional<std::string_view> text = value();
            if (!text)
                return std::nullopt;
            // Separates the limit on the whole run from the limit on one handler. It also decides
            // whether 0 is accepted: for --handler-limit it means no limit, while --timeout needs
            // at least a millisecond.
            bool whole = argument == "--timeout";
            std::optional<std::chrono::milliseconds> time = ParseSeconds(*text, !whole);
            if (!time) {
                err << "velk run: " << argument << " takes seconds from " << (whole ? "0.001" : "0 (no limit)")
                    << " to 86400, got '" << *text << "'\n";
                return std::nullopt;
            }
            if (whole)
                options.timeout = *time;
            else
                options.limits.handlerTime = *time;
        } else if (argument == "--memory-limit") {
            std::optional<std::string_view> text = value();
            if (!text)
                return std::nullopt;
            std::optional<std::size_t> bytes = ParseMegabytes(*text);
            if (!bytes) {
                err << "velk run: --memory-limit takes megabytes from 0 (no limit) to 1048576, got '" << *text << "'\n";
                return std::nullopt;
            }
            options.limits.memoryBytes = *bytes;
        } else if (argument.starts_with("-")) {
            // Has to come after the known options and before the form name. A form whose file name
            // starts with a dash can still be given with a folder in front, as in ./-name.json.
            err << "velk run: unknown option '" << argument << "'\n" << RunUsage;
            return std::nullopt;
        } else if (haveForm) {
            err << "velk run: one form at a time, got '" << options.form.string() << "' and '" << argument << "'\n" << RunUsage;
            return std::nullopt;
        } else {
            options.form = std::string(argument);
            haveForm = true;
        }
    }
    // Checked after the loop because the form may stand anywhere among the options.
    if (!haveForm) {
        err << "velk run: no form file given\n" << RunUsage;
        return std::nullopt;
    }
    return options;
}

// A store that does not load is reported and an empty one used, so that the form still opens.
RegistryStore LoadRegistry(const std::optional<std::filesystem::path>& named, std::ostream& err)
{
    // An empty path stands for no registry found anywhere. That case goes straight to the empty
    // store below without a message, while a store that was found but fails to load is reported.
    std::filesystem::path path = ChosenRegistry(named).value_or(std::filesystem::path());
    if (!path.empty()) {
        Result<RegistryStore> loaded = RegistryStore::Load(path);
        if (loaded)
            return std::move(loaded).Value();
        err << "velk: " << loaded.GetError().Text() << "; no control can be created\n";
    }
    Result<RegistryStore> empty = RegistryStore::Parse("{}", path.empty() ? "registry.json" : path);
    return std::move(empty).Value();
}

// Saves a picture of the form as PNG and returns whether that worked; the reason for a failed save
// goes to err. It is called from the closing handler or after the run, so the form's window may or
// may not still exist.
bool WriteScreenshot(FormRun& run, const std::filesystem::path& path, std::ostream& err)
{
    // Lets the backend work through what is pending before the picture is taken.
    run.Backend().Pump();
    HWND form = run.Form().Window();
    // The handle can be null or belong to a window already destroyed, for instance when a script
    // closed the form. The picture is then taken without naming a window.
    gfx::Surface surface = form && IsWindow(form) ? run.Backend().Screenshot(form) : run.Backend().Screenshot();
    auto saved = gfx::SavePng(surface, path.string());
    if (!saved) {
        err << "velk run: " << saved.GetError().Text() << '\n';
        return false;
    }
    return true;
}

// Whether the form's script runs with the full libraries: --trust, or a trusted folder.
bool FormTrusted(const RunOptions& options, std::ostream& err)
{
    // The option settles the matter before the list of trusted folders is even looked up, so a
    // broken list cannot get in its way.
    if (options.trust)
        return true;
    Result<std::filesystem::path> path = TrustedFolders::DefaultPath();
    // Whatever stops the list from being read ends in false, so the script runs without the full
    // libraries. A missing default path is passed over silently, a list that fails to load is
    // reported.
    if (!path)
        return false;
    Result<TrustedFolders> list = TrustedFolders::Load(*path);
    if (!list) {
        err << "velk run: " << list.GetError().Text() << "; no folder is trusted\n";
        return false;
    }
    return list->Trusts(options.form);
}

// Ends the process when the run is still going some time after its deadline: the scripts stop
// at the deadline itself, and this catches a run held up outside them.
class RunWatchdog {
public:
    // The time the normal stop at the deadline gets to finish before the process is ended. With
    // --timeout 10 the scripts are stopped at 10 s and the process is ended at 13 s if the run has
    // still not come back.
    static constexpr std::chrono::seconds Grace{3};

    // The message is complete before the thread starts and is owned by the thread's function, so
    // nothing has to be formatted or fetched from the held-up run when time is up.
    RunWatchdog(std::chrono::steady_clock::time_point deadline, std::string message)
        : thread([this, deadline, message = std::move(message)] {
              std::unique_lock lock(mutex);
              // Returns true as soon as the destructor has set done, and false when the time
              // passes first. The predicate also covers wake-ups without cause and a done set
              // before the wait began.
              if (finished.wait_until(lock, deadline + Grace, [this] { return done; }))
                  return;
              (void)!::write(STDERR_FILENO, message.data(), message.size());
              // Ends the process at once, without destructors or exit handlers, because the main
              // thread is stuck and may hold what they need. The transcript and a picture due
              // after the run are therefore not written in this case.
              std::_Exit(ExitFailure);
          })
    {
    }
    ~RunWatchdog()
    {
        {
            // The flag changes under the mutex so that the thread cannot check it, find it false
            // and then miss the notification just before it goes to sleep.
            std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        // A std::thread that is destroyed while still joinable terminates the program, and the
        // thread uses the members below until it returns.
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Has to stay the last member. Members are built in the order of declaration and the thread
    // starts running at once, so the mutex, the condition and the flag must exist before it.
    std::thread thread;
};

// Called when the message loop ended although the form is still open. Record edits are dealt with
// when the form is in user mode, unsaved design changes are only reported, and each line goes both
// to err and to the transcript.
void ReportEndedUnasked(FormRun& run, std::ostream& err)
{
    std::vector<std::string> report;
    if (run.Form().UserMode())
        SaveUnsavedRecordsUnasked(run.Form(), report);
    if (run.FormDesigner().Unsaved())
        report.push_back("the design changes to " + run.Form().Description().path.filename().string()
                         + " were not saved");
    for (const std::string& line : report) {
        err << "velk run: told to end: " << line << '\n';
        run.TranscriptLine("ended " + line);
    }
}

} // namespace

// Runs one form from command line to exit status. Options and form file are read first, so that a
// mistake in either returns before a window opens. Then come the backend, the text rendering, the
// window classes and the registry, then the run itself with its scripts, and last the checks and
// files that are due once it has ended.
int RunFormCommand(std::span<const std::string_view> arguments, std::ostream& /*out*/, std::ostream& err)
{
    std::optional<RunOptions> options = ParseRunOptions(arguments, err);
    if (!options)
        return ExitUsage;

    Result<FormLoad> load = LoadFormFile(options->form);
    if (!load) {
        err << "velk run: " << load.GetError().Text() << '\n';
        return ExitUsage;
    }

    std::string backendError;
    std::unique_ptr<backend::Backend> backend;
    bool headless = options->headless;
    if (!headless) {
        // The option comes before VELK_SCALE, and 1 is the default. A bad --scale has already
        // ended the command in ParseRunOptions, whereas a bad variable only brings a warning.
        int scale = 1;
        if (options->scale) {
            scale = *options->scale;
        } else if (const char* variable = std::getenv("VELK_SCALE"); variable && *variable) {
            std::optional<int> fromEnvironment = ParseScale(variable);
            if (fromEnvironment)
                scale = *fromEnvironment;
            else
                err << "velk run: VELK_SCALE takes a whole number from 1 to " << backend::SdlBackend::MaximumScale << ", got '"
                    << variable << "'; drawing at scale 1\n";
        }
        // Giving --screen also changes the kind of display: the virtual screen then sits in one
        // desktop window of that size.
        backend::BackendKind kind = options->screenGiven ? backend::BackendKind::Window : backend::BackendKind::Desktop;
        backend = backend::Backend::Create(kind, options->screen, &backendError, scale);
        if (!backend) {
            err << "velk run: no window can open (" << backendError << "); running headless\n";
            headless = true;
        }
    }
    // Serves both a run that asked for --headless and one whose window could not open. The
    // headless flag is set in both cases, so the later choices of text rendering, screenshot and
    // message loop agree with the backend in use.
    if (!backend)
        backend = backend::Backend::Create(backend::BackendKind::Headless, options->screen, &backendError);
    if (!backend) {
        err << "velk run: cannot start the window system: " << backendError << '\n';
        return ExitFailure;
    }

    // Text: hinted in a window, as headless runs have always drawn it (smooth) so that their
    // pictures stay the same; --text or VELK_TEXT chooses for either.
    gfx::TextRendering text = headless ? gfx::TextRendering::Smooth : gfx::TextRendering::Hinted;
    // The option wins over the variable, which wins over the default chosen above. An unknown name
    // in VELK_TEXT keeps that default.
    if (options->text) {
        text = *options->text;
    } else if (const char* variable = std::getenv("VELK_TEXT"); variable && *variable) {
        if (std::optional<gfx::TextRendering> named = gfx::ParseTextRendering(variable))
            text = *named;
        else
            err << "velk run: VELK_TEXT takes smooth, hinted or mono, got '" << variable << "'; it is ignored\n";
    }
    gfx::SetTextRendering(text);
    widgets::RegisterSystemClasses();
    RegistryStore registry = LoadRegistry(options->registry, err);
    // Starts as success and is only ever changed to failure, so a later step that goes well cannot
    // hide an earlier error. The block below ends the run before the registry and the backend,
    // which were created first, go away.
    int status = ExitSuccess;
    {
        bool trusted = FormTrusted(*options, err);
        // The form is moved out of the load result, but its list of problems stays behind and is
        // passed to the run a little further down.
        FormRun run(*backend, std::move(load->form), err, RunTrust{trusted, options->limits});
        run.SetHeadless(headless);
        // Declared after the run and so destroyed before it: the watchdog thread is joined while
        // the run still exists. Without --timeout it stays empty and no thread is started.
        std::optional<RunWatchdog> watchdog;
        std::string timeoutText;
        if (options->timeout) {
            // One deadline on the steady clock serves both the scripts and the watchdog, so a
            // change of the system time does not move it.
            auto deadline = std::chrono::steady_clock::now() + *options->timeout;
            char seconds[32];
            // Prints the limit without trailing zeros: 2500 ms becomes "2.5" and 10000 ms becomes
            // "10".
            std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(options->timeout->count()) / 1000.0);
            timeoutText = std::string("the run went past its time limit of ") + seconds + " s (--timeout) and was stopped";
            run.Engine().Runtime().SetRunDeadline(deadline, timeoutText);
            watchdog.emplace(deadline, "velk run: " + timeoutText + " (held up outside the scripts)\n");
        }
        for (const std::string& problem : load->problems)
            run.Problem(problem);
        // Set by the closing handler, so that no second picture is tried after the form is gone.
        // It stays false in a headless run and when the loop ends with the form open; the picture
        // is then taken after the run.
        bool screenshotTaken = false;
        if (options->screenshot && !headless) {
            // In a window the run ends when the user closes the form: the picture is taken
            // while it still shows.
            run.Form().OnClosing([&] { screenshotTaken = WriteScreenshot(run, *options->screenshot, err) || true; });
        }
        run.Start(registry, !options->design);

        // Runs the form's own script or the one from --script, which go through different engine
        // calls. An error is written to err and the transcript, shown through the run and turned
        // into a failing status; the return value tells the caller whether to go on.
        auto runScript = [&](const std::filesystem::path& path, bool users) {
            std::string error;
            if (!(users ? run.Engine().RunUserFile(path, error) : run.Engine().RunFile(path, error))) {
                err << "velk run: script error: " << error << '\n';
                run.TranscriptLine("error script " + path.string());
                run.ShowScriptError("Error in " + Windows1252FromUtf8(path.filename().string()).value_or("the script"), error);
                status = ExitFailure;
                return false;
            }
            return true;
        };
        const std::filesystem::path& formScript = run.Form().Description().script;
        // The form's script runs before Load and Show, so what it defines is there when the form
        // loads. No script counts as success. After an error the form is still loaded and shown,
        // but FireLoad and the --script file are left out.
        bool ok = formScript.empty() || runScript(formScript, false);
        run.Load();
        run.Show();
        if (ok)
            run.FireLoad();
        if (ok && options->script)
            runScript(*options->script, true);
        // A form that its scripts have already closed must not enter the loop. It goes the
        // headless way, where pending work is handled once and the run ends.
        if (!headless && !run.Form().Closed()) {
            backend->Run();
            // The loop ended with the form still open: the program was told to end (SIGTERM,
            // SIGINT, the desktop session ending) and nobody is there to answer the save
            // question. The edits are kept as its default answer Yes keeps them, and said so.
            if (!run.Form().Closed())
                ReportEndedUnasked(run, err);
        } else {
            backend->Pump();
        }

        // Errors in event handlers do not pass through runScript, so they are counted by the run
        // and looked at here, after the last event has been handled.
        if (run.HandlerErrors() > 0)
            status = ExitFailure;
        if (options->strict) {
            if (int troubles = run.Troubles(); troubles > 0) {
                err << "velk run: --strict: " << troubles << (troubles == 1 ? " thing" : " things")
                    << " went wrong while the form ran\n";
                status = ExitFailure;
            }
        }
        // Distinguishes a run stopped by its deadline from one that simply ended with --timeout
        // given; the second keeps its status.
        if (options->timeout && run.Engine().Runtime().RunDeadlinePassed()) {
            err << "velk run: " << timeoutText << '\n';
            run.TranscriptLine("timeout");
            status = ExitFailure;
        }
        if (options->screenshot && !screenshotTaken && !WriteScreenshot(run, *options->screenshot, err))
            status = ExitFailure;
        // Written last so that the transcript includes the lines added above, such as "timeout"
        // and the "ended" lines.
        if (options->transcript) {
            std::string error;
            if (!run.WriteTranscript(*options->transcript, error)) {
                err << "velk run: " << error << '\n';
                status = ExitFailure;
            }
        }
    }
    return status;
}

void PrintRunHelp(std::ostream& out)
{
    out << RunUsage << "\nRuns a form file, in a window or headless.\n\noptions:\n" << RunOptionsHelp
        << "\nExit status: 0 done, 1 a script or handler error (or --strict), 2 a bad command line or form file.\n";
}

// Lists the registered controls, one a line with ProgID, type name and module path. A registry
// that does not load is an error here, whereas a form run carries on with an empty one.
int RunControlsCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
{
    std::optional<std::filesystem::path> named;
    // The option counts only with exactly one value after it; any other arguments bring the usage
    // message.
    if (arguments.size() == 2 && arguments[0] == "--registry") {
        named = std::string(arguments[1]);
    } else if (!arguments.empty()) {
        err << "usage: velk controls [--registry FILE]\n";
        return ExitUsage;
    }
    std::optional<std::filesystem::path> path = ChosenRegistry(named);
    if (!path) {
        err << "velk controls: no registry: neither --registry, VELK_REGISTRY nor a data directory\n";
        return ExitFailure;
    }
    Result<RegistryStore> registry = RegistryStore::Load(*path);
    if (!registry) {
        err << "velk controls: " << registry.GetError().Text() << '\n';
        return ExitFailure;
    }
    for (const auto& [progId, clsid] : registry->ProgIds()) {
        std::optional<ClassEntry> entry = registry->FindClass(clsid);
        if (!entry)
            continue; // a property page's ProgID
        out << Utf8FromWindows1252(progId) << "  " << Utf8FromWindows1252(entry->userTypeName) << "  " << entry->modulePath << '\n';
    }
    return ExitSuccess;
}

namespace {

// The control modules that make the product. The build's other control modules serve the tests.
constexpr std::string_view ProductModules[] = {"sarvel", "drosk", "pavin", "tolle", "kesto", "grid"};

bool IsProductModule(const std::filesystem::path& module)
{
    // The stem drops the extension, so libgrid.so is compared as "libgrid". The whole name has to
    // match, and a longer name such as libgrid2.so is not a product module.
    std::string name = module.stem().string();
    return std::any_of(std::begin(ProductModules), std::end(ProductModules),
                       [&](std::string_view product) { return name == "lib" + std::string(product); });
}

// Whether the registry at `path` names `module` as the file of one of its classes.
bool Registered(const std::filesystem::path& registry, const std::filesystem::path& module)
{
    std::error_code error;
    // A registry that does not exist yet, as before the first registration, has no classes, so the
    // answer is no without trying to load it. One that fails to load gives the same answer.
    if (!std::filesystem::exists(registry, error))
        return false;
    Result<RegistryStore> store = RegistryStore::Load(registry);
    if (!store)
        return false;
    for (const auto& [progId, clsid] : store->ProgIds()) {
        std::optional<ClassEntry> entry = store->FindClass(clsid);
        // Compares the files themselves, not the spelling of their paths, so a link or a relative
        // path still matches. If a file no longer exists, the error is set and the result is false
        // instead of an exception.
        if (entry && std::filesystem::equivalent(entry->modulePath, module, error))
            return true;
    }
    return false;
}

// Runs the register or unregister command as if the module's path had been typed as its single
// argument. The file name goes out first without a line end, so the command's own output follows
// it on the same line.
int CallOnModule(const std::filesystem::path& module, int (*command)(std::span<const std::string_view>, std::ostream&, std::ostream&),
                 std::ostream& out, std::ostream& err)
{
    // Keeps the text alive for the whole call, since the argument below is only a view of it.
    std::string path = module.string();
    std::string_view moduleArgument[] = {path};
    out << module.filename().string() << ": ";
    return command(std::span<const std::string_view>(moduleArgument), out, err);
}

} // namespace

// Handles `velk register`. Without a leading --build the arguments go unchanged to the plain
// command. With it, the program's folder is searched for control modules, the product's modules
// are registered (all of them with --tests), and test modules left from an earlier run are taken
// out again.
int RunRegisterOrBuildCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.empty() || arguments.front() != "--build")
        return RunRegisterCommand(arguments, out, err);
    bool withTests = arguments.size() == 2 && arguments[1] == "--tests";
    if (arguments.size() > 2 || (arguments.size() == 2 && !withTests)) {
        err << "usage: velk register --build [--tests]\n";
        return ExitUsage;
    }
    std::optional<std::filesystem::path> folder = ProgramFolder();
    if (!folder) {
        err << "velk register --build: cannot find the program's folder\n";
        return ExitFailure;
    }
    // The build's modules go into the build's own registry unless VELK_REGISTRY names another.
    const char* variable = std::getenv("VELK_REGISTRY");
    // CallOnModule passes on nothing but the module path, so the choice of registry travels
    // through the environment. Overwriting is switched on because the variable may exist and be
    // empty.
    if (!variable || !*variable)
        ::setenv("VELK_REGISTRY", (*folder / "registry.json").c_str(), 1);
    // Read back after the step above, so it holds either the caller's choice or the build's
    // default. Registered looks in this same file.
    const std::filesystem::path registry = std::getenv("VELK_REGISTRY");
    std::error_code error;
    std::vector<std::filesystem::path> modules;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        std::string name = entry.path().filename().string();
        // The cheap checks on the name come first, so that only likely libraries are opened at
        // all.
        if (!entry.is_regular_file() || !name.starts_with("lib") || entry.path().extension() != ".so")
            continue;
        // A control module is a library with the registration export; the platform's own
        // shared libraries beside it have none.
        Result<LoadedModule> module = LoadedModule::Open(entry.path());
        if (module && module->Symbol("DllRegisterServer"))
            modules.push_back(entry.path());
    }
    // Set when the folder could not be opened; the loop then had no entries, and without this
    // check the command would blame missing modules instead.
    if (error) {
        err << "velk register --build: " << folder->string() << ": " << error.message() << '\n';
        return ExitFailure;
    }
    // A directory is listed in no fixed order; sorting makes the order of registration and of the
    // output the same each time.
    std::sort(modules.begin(), modules.end());
    int status = ExitSuccess;
    for (std::string_view product : ProductModules) {
        std::filesystem::path expected = *folder / ("lib" + std::string(product) + ".so");
        // Comparing whole paths works because the listing and the expected name both start from
        // the same folder path. A missing product module makes the command fail, but the modules
        // that were found are still registered below.
        if (std::find(modules.begin(), modules.end(), expected) == modules.end()) {
            err << "velk register --build: no control module " << expected.filename().string() << " in " << folder->string() << '\n';
            status = ExitFailure;
        }
    }
    for (const std::filesystem::path& module : modules) {
        if (withTests || IsProductModule(module)) {
            // One module's failure is kept in the status and the loop goes on, so a single run
            // shows the result for each module.
            if (CallOnModule(module, RunRegisterCommand, out, err) != ExitSuccess)
                status = ExitFailure;
        } else if (Registered(registry, module)) {
            // A test module registered by an earlier run would stay on the designer's menu.
            if (CallOnModule(module, RunUnregisterCommand, out, err) != ExitSuccess)
                status = ExitFailure;
        }
    }
    return status;
}

} // namespace velk::host
