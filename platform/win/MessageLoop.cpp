// Sending and posting messages, the message queue and the pump.

#include "platform/win/MessageLoop.h"

#include "platform/win/Driver.h"
#include "platform/win/Input.h"
#include "platform/win/Internal.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/Window.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace velk::win {

namespace {

// Delivers messages to window procedures, either at once through SendMessage or later through
// queues that the pump empties. PeekMessage tries posted messages, cooked input, the quit flag,
// windows that need painting and due timers, in that order; GetMessage repeats it and waits on the
// driver between tries. A pumped message then passes the hooks, TranslateMessage, which may post a
// character message, and DispatchMessage, which calls a timer procedure or sends to the window.
// One static state holds the queues, quit flags, send depth and hooks without any locking, so all
// of this belongs on a single thread.
struct QueueState {
    std::deque<MSG> posted; // PostMessage and TranslateMessage
    std::deque<MSG> input;  // cooked input, read after the posted messages
    bool quitPosted = false;
    int quitCode = 0;
    bool quitReceived = false;
    int idleQuitCode = 0;
    int sendDepth = 0;
    DWORD messageTime = 0;
    POINT messagePoint { 0, 0 };
    std::vector<std::pair<int, PreTranslateHook>> hooks;
    int nextHookToken = 1;
};

QueueState& Queue()
{
    static QueueState state;
    return state;
}

// Two zeros mean no filter; otherwise both ends of the range are included.
bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// A null filter also lets thread messages through, whose window is null.
bool ForWindow(const MSG& message, HWND filter)
{
    return filter == nullptr || message.hwnd == filter || IsChild(filter, message.hwnd);
}

// Takes the oldest message that passes both filters and leaves the ones it skips in their order.
// The copy is made before the erase, which ends the iterator's life, so the function returns right
// after it.
bool TakeFrom(std::deque<MSG>& queue, HWND filter, UINT filterMin, UINT filterMax, bool remove, MSG* result)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (!ForWindow(*it, filter) || !InRange(it->message, filterMin, filterMax))
            continue;
        *result = *it;
        if (remove)
            queue.erase(it);
        return true;
    }
    return false;
}

// Ties the depth count to a scope, so that SendMessage lowers it again on every way out, an
// exception included.
struct DepthGuard {
    DepthGuard() { Queue().sendDepth++; }
    ~DepthGuard() { Queue().sendDepth--; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

bool NeedsPaint(const Window& window)
{
    return !window.redrawSuspended && (!window.update.IsEmpty() || window.framePending || window.internalPaint);
}

// Searches depth first and tests a window before its children, so a parent paints before what lies
// on it. A hidden window ends the search of its whole subtree, while one outside the filter is
// still descended into, because the filter window may be further down.
HWND FindInTree(HWND handle, HWND filter)
{
    Window* window = Find(handle);
    if (window == nullptr || (window->style & WS_VISIBLE) == 0)
        return nullptr;
    bool inFilter = filter == nullptr || handle == filter || IsChild(filter, handle);
    if (inFilter && NeedsPaint(*window))
        return handle;
    for (HWND child : window->children)
        if (HWND found = FindInTree(child, filter))
            return found;
    return nullptr;
}

// Characters of the keys on the classic US layout: unshifted, shifted.
struct KeyCharacters {
    int key;
    char plain;
    char shifted;
};
constexpr KeyCharacters PunctuationKeys[] = {
    { VK_OEM_1, ';', ':' }, { VK_OEM_PLUS, '=', '+' }, { VK_OEM_COMMA, ',', '<' }, { VK_OEM_MINUS, '-', '_' },
    { VK_OEM_PERIOD, '.', '>' }, { VK_OEM_2, '/', '?' }, { VK_OEM_3, '`', '~' }, { VK_OEM_4, '[', '{' },
    { VK_OEM_5, '\\', '|' }, { VK_OEM_6, ']', '}' }, { VK_OEM_7, '\'', '"' }, { VK_SPACE, ' ', ' ' },
    { VK_MULTIPLY, '*', '*' }, { VK_ADD, '+', '+' }, { VK_SUBTRACT, '-', '-' }, { VK_DECIMAL, '.', '.' },
    { VK_DIVIDE, '/', '/' },
};

// The character a key makes with the current modifier state, or -1.
int CharacterOfKey(int key)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    // The low bit of GetKeyState is the toggle state; the sign tested above means the key is held
    // down.
    bool capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    switch (key) {
    case VK_BACK:
        return control ? 127 : 8;
    case VK_TAB:
        return control ? -1 : 9;
    case VK_RETURN:
        return control ? 10 : 13;
    case VK_ESCAPE:
        return 27;
    default:
        break;
    }
    if (key >= 'A' && key <= 'Z') {
        // Ctrl with a letter gives its control code: 'C' - 'A' + 1 = 3.
        if (control)
            return key - 'A' + 1;
        // Shift and Caps Lock cancel each other, so the letter is upper case when exactly one of
        // them is on.
        bool upper = shift != capsLock;
        return upper ? key : key - 'A' + 'a';
    }
    if (control) {
        switch (key) {
        case VK_OEM_4:
            return 27;
        case VK_OEM_5:
            return 28;
        case VK_OEM_6:
            return 29;
        default:
            return -1;
        }
    }
    if (key >= '0' && key <= '9') {
        static constexpr char ShiftedDigits[] = ")!@#$%^&*(";
        // The string is ordered by digit: Shift+2 reads index 2, which is '@'.
        return shift ? ShiftedDigits[key - '0'] : key;
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return '0' + (key - VK_NUMPAD0);
    for (const auto& entry : PunctuationKeys)
        if (entry.key == key)
            return shift ? entry.shifted : entry.plain;
    return -1;
}

// Records the time and place that GetMessageTime and GetMessagePos report. PeekMessage calls it
// for removed posted, input and timer messages; a mere look, WM_QUIT and WM_PAINT leave the
// recorded values alone.
void NoteRemoved(const MSG& message)
{
    auto& queue = Queue();
    queue.messageTime = message.time;
    queue.messagePoint = message.pt;
    KeyMessageRemoved(message);
}

} // namespace

int SendDepth() { return Queue().sendDepth; }

void QueueCookedInput(const MSG& message) { Queue().input.push_back(message); }

// Drops what is still waiting for a window from both queues, so that none of it is pumped later
// for that handle.
void ForgetWindowInQueue(HWND window)
{
    auto& queue = Queue();
    auto forWindow = [&](const MSG& message) { return message.hwnd == window; };
    queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(), forWindow), queue.posted.end());
    queue.input.erase(std::remove_if(queue.input.begin(), queue.input.end(), forWindow), queue.input.end());
}

HWND FindWindowToPaint(HWND filter)
{
    for (HWND top : TopLevels())
        if (HWND found = FindInTree(top, filter))
            return found;
    return nullptr;
}

int AddPreTranslateHook(PreTranslateHook hook)
{
    auto& queue = Queue();
    int token = queue.nextHookToken++;
    queue.hooks.emplace_back(token, std::move(hook));
    return token;
}

void RemovePreTranslateHook(int token)
{
    auto& hooks = Queue().hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const auto& entry) { return entry.first == token; }), hooks.end());
}

bool PreTranslate(MSG& message)
{
    // A copy: a hook may add or remove hooks while it runs.
    auto hooks = Queue().hooks;
    // Runs from the back because new hooks are appended. A hook removed by another during this
    // pass is still called, since the pass works on the copy.
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        if (it->second(message))
            return true;
    return false;
}

void ProcessMessage(MSG& message)
{
    if (PreTranslate(message))
        return;
    TranslateMessage(&message);
    DispatchMessage(&message);
}

int RunMessageLoop()
{
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0))
        ProcessMessage(message);
    return static_cast<int>(message.wParam);
}

// A WM_QUIT counts as processed but does not end the loop: taking it cleared quitPosted, its code
// is kept for QuitReceived, and the remaining messages are still handled.
int PumpUntilIdle(int limit)
{
    int processed = 0;
    MSG message;
    while (processed < limit && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        ++processed;
        if (message.message == WM_QUIT) {
            Queue().quitReceived = true;
            Queue().idleQuitCode = static_cast<int>(message.wParam);
            continue;
        }
        ProcessMessage(message);
    }
    return processed;
}

// The flag stays set once a quit was seen. Without one, exitCode is left untouched.
bool QuitReceived(int* exitCode)
{
    auto& queue = Queue();
    if (queue.quitReceived && exitCode != nullptr)
        *exitCode = queue.idleQuitCode;
    return queue.quitReceived;
}

} // namespace velk::win

using namespace velk::win;

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Holding the window keeps its object alive until the call returns, even if the procedure
    // destroys the window.
    std::shared_ptr<Window> held = Hold(window);
    if (!held || held->procedure == nullptr)
        return 0;
    auto& queue = Queue();
    // Checked before the guard counts this send, so 400 nested calls may run and the next one
    // returns 0.
    if (queue.sendDepth >= MaxSendDepth)
        return 0;
    DepthGuard depth;
    WNDPROC procedure = held->procedure;
    return procedure(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr) {
        Window* w = Find(window);
        if (w == nullptr)
            return FALSE;
    }
    MSG posted {};
    posted.hwnd = window;
    posted.message = message;
    posted.wParam = wParam;
    posted.lParam = lParam;
    posted.time = CurrentDriver().Now();
    GetCursorPos(&posted.pt);
    Queue().posted.push_back(posted);
    return TRUE;
}

// Sets a flag instead of queueing a message, so messages already waiting are read first. A second
// call before the quit is read replaces the exit code.
void PostQuitMessage(int exitCode)
{
    auto& queue = Queue();
    queue.quitPosted = true;
    queue.quitCode = exitCode;
}

BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (message == nullptr)
        return FALSE;
    auto& queue = Queue();
    bool remove = (removeFlags & PM_REMOVE) != 0;
    if (TakeFrom(queue.posted, window, filterMin, filterMax, remove, message)) {
        if (remove)
            NoteRemoved(*message);
        return TRUE;
    }
    for (;;) {
        if (TakeFrom(queue.input, window, filterMin, filterMax, remove, message)) {
            if (remove)
                NoteRemoved(*message);
            return TRUE;
        }
        // Raw input is cooked one step at a time, and the queues are read again after each step,
        // so that messages caused by one input are delivered before the next input is looked at.
        if (!CookNextInput())
            break;
        // Cooking may send messages whose handlers post; posted messages go first.
        if (TakeFrom(queue.posted, window, filterMin, filterMax, remove, message)) {
            if (remove)
                NoteRemoved(*message);
            return TRUE;
        }
    }
    // A caller that filters by window does not see the quit, which stays set for an unfiltered
    // call. The message range is not consulted, so a loop that filters by message still ends.
    if (queue.quitPosted && window == nullptr) {
        *message = MSG {};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(queue.quitCode);
        message->time = CurrentDriver().Now();
        if (remove)
            queue.quitPosted = false;
        return TRUE;
    }
    // WM_PAINT is made up from the window's state rather than stored, so PM_REMOVE does not take
    // it away: it comes back on each call until painting has cleared that state.
    if (InRange(WM_PAINT, filterMin, filterMax)) {
        if (HWND paint = FindWindowToPaint(window)) {
            *message = MSG {};
            message->hwnd = paint;
            message->message = WM_PAINT;
            message->time = CurrentDriver().Now();
            return TRUE;
        }
    }
    if (TakeDueTimer(window, filterMin, filterMax, remove, message)) {
        GetCursorPos(&message->pt);
        if (remove)
            NoteRemoved(*message);
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax)
{
    if (message == nullptr)
        return FALSE;
    for (;;) {
        if (PeekMessage(message, window, filterMin, filterMax, PM_REMOVE))
            return message->message == WM_QUIT ? FALSE : TRUE;
        // When the driver reports that waiting is pointless, the loop ends with a made-up WM_QUIT.
        // Its wParam is zero, so RunMessageLoop returns 0.
        if (!CurrentDriver().WaitForInput(NextTimerDue())) {
            *message = MSG {};
            message->message = WM_QUIT;
            return FALSE;
        }
    }
}

BOOL TranslateMessage(const MSG* message)
{
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    int character = CharacterOfKey(static_cast<int>(message->wParam));
    if (character < 0)
        return FALSE;
    bool printable = character >= 32 && character != 127;
    // With the flag set, printable text is not made from the key here. Control characters such as
    // Enter (13) and Backspace (8) still are, and so are Alt combinations, which arrive as
    // WM_SYSKEYDOWN.
    if (printable && (message->lPrivate & KeyTextSeparateFlag) && message->message == WM_KEYDOWN)
        return FALSE;
    // Copying the key message keeps its window, time and point. The character goes to the back of
    // the posted queue, behind anything posted earlier.
    MSG posted = *message;
    posted.message = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    posted.wParam = static_cast<WPARAM>(character);
    posted.lPrivate = 0;
    Queue().posted.push_back(posted);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* message)
{
    if (message == nullptr)
        return 0;
    // For a timer message lParam carries the callback. It is called directly, before the window
    // check, so a timer without a window works too.
    if ((message->message == WM_TIMER || message->message == WM_SYSTIMER) && message->lParam != 0) {
        auto procedure = reinterpret_cast<TIMERPROC>(message->lParam);
        procedure(message->hwnd, message->message, message->wParam, message->time);
        return 0;
    }
    if (message->hwnd == nullptr)
        return 0;
    if (message->message != WM_PAINT)
        return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);

    HWND window = message->hwnd;
    // Sends WM_NCPAINT when the frame is due. Its handler may destroy the window, so the pointer
    // is looked up only afterwards.
    PaintFrameIfNeeded(window);
    Window* w = Find(window);
    if (w == nullptr)
        return 0;
    // BeginPaint sets this mark; cleared here, it shows after the send whether the handler began
    // painting.
    w->beganPaint = false;
    bool internal = w->internalPaint;
    w->internalPaint = false;
    // A window whose frame alone was due is finished at this point and gets no WM_PAINT.
    if (w->update.IsEmpty() && !w->erasePending && !internal)
        return 0;
    LRESULT result = SendMessage(window, WM_PAINT, 0, 0);
    // A handler that neither painted nor passed the message on would be asked again forever.
    if (Window* after = Find(window); after != nullptr && !after->beganPaint) {
        after->update.Clear();
        after->erasePending = false;
    }
    return result;
}

DWORD GetMessageTime() { return Queue().messageTime; }

DWORD GetMessagePos()
{
    // Packs x into the low word and y into the high word: (3, 2) becomes 0x00020003.
    const POINT& point = Queue().messagePoint;
    return MAKELONG(static_cast<unsigned>(point.x), static_cast<unsigned>(point.y));
}

// Every send comes from the one user-interface thread, so none is ever from another thread.
BOOL InSendMessage() { return FALSE; }
