// The widget fixture: the headless screen, the system classes and the recording parent.

#include "tests/widgets/WidgetTest.h"

#include <algorithm>
#include <map>

namespace velk::widgets::test {

// Drives widgets through window messages on a headless screen and keeps what they send back. SetUp
// clears the records and creates the parent window, Create hangs a widget under it, and
// CALLBACK_Parent stores the widget's notifications and colour requests for the test to read.
// These records are static because a window procedure gets no fixture pointer, so one fixture at a
// time can use them. Spy listens on the other side: it replaces a widget's own procedure, logs
// what arrives and forwards it.
std::vector<Notification> WidgetTest::notifications;
std::vector<ColorRequest> WidgetTest::colorRequests;
HBRUSH WidgetTest::answerBrush = nullptr;

namespace {
constexpr const char* ParentClass = "VelkWidgetTestParent";
// Lets the static procedure find its Spy from a window handle. There is one entry per window, so a
// window takes one Spy at a time.
std::map<HWND, Spy*>& Spies()
{
    static std::map<HWND, Spy*> spies;
    return spies;
}
} // namespace

LRESULT WidgetTest::CALLBACK_Parent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        notifications.push_back(Notification { reinterpret_cast<HWND>(lParam), HIWORD(static_cast<DWORD_PTR>(wParam)) });
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        colorRequests.push_back(ColorRequest { message, reinterpret_cast<HWND>(lParam) });
        // A static control is recorded too but gets the default answer even when a brush is set.
        if (answerBrush != nullptr && message != WM_CTLCOLORSTATIC) {
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 128));
            return reinterpret_cast<LRESULT>(answerBrush);
        }
        return DefWindowProc(window, message, wParam, lParam);
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

void WidgetTest::SetUp()
{
    RegisterSystemClasses();
    WNDCLASS windowClass {};
    windowClass.lpfnWndProc = CALLBACK_Parent;
    windowClass.lpszClassName = ParentClass;
    windowClass.hbrBackground = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    RegisterClass(&windowClass);
    notifications.clear();
    colorRequests.clear();
    answerBrush = nullptr;
    parent = CreateWindowEx(0, ParentClass, "parent", WS_POPUP | WS_VISIBLE, 10, 10, 600, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

void WidgetTest::TearDown()
{
    ReleaseCapture();
    SetFocus(nullptr);
    // Asks for the top window afresh each round, because destroying one may take others with it,
    // such as windows it owns.
    while (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD))
        DestroyWindow(top);
    screen.Pump();
    // Keeps a key that a test left down from counting as held in the next one.
    for (int key = 1; key < 256; ++key)
        velk::win::SetKeyDownWithoutMessage(key, false);
    // A brush stored in answerBrush belongs to the fixture, which deletes it after the windows
    // that used it are gone.
    if (answerBrush != nullptr)
        DeleteObject(answerBrush);
    answerBrush = nullptr;
}

HWND WidgetTest::Create(const char* className, DWORD style, int x, int y, int width, int height, const char* text,
    DWORD exStyle, int id)
{
    HWND window = CreateWindowEx(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    // ASSERT_NE needs a void function, so a failure is only recorded here and the null handle goes
    // back to the test.
    EXPECT_NE(window, nullptr);
    SendMessage(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    screen.Pump();
    return window;
}

std::vector<WORD> WidgetTest::CodesFrom(HWND window) const
{
    std::vector<WORD> codes;
    for (const Notification& entry : notifications)
        if (entry.from == window)
            codes.push_back(entry.code);
    return codes;
}

POINT WidgetTest::Screen(HWND window, int x, int y) const
{
    POINT point { x, y };
    ClientToScreen(window, &point);
    return point;
}

void WidgetTest::Type(const std::string& text)
{
    screen.TypeText(text);
}

void WidgetTest::Chord(std::initializer_list<int> modifiers, int key)
{
    for (int modifier : modifiers)
        screen.KeyDown(modifier);
    screen.PressKey(key);
    for (int modifier : modifiers)
        screen.KeyUp(modifier);
}

std::pair<DWORD, DWORD> WidgetTest::Selection(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    // The message's return value packs both ends into 16 bits each; the pointers give them in
    // full.
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return { start, end };
}

Spy::Spy(HWND spied) : window(spied)
{
    // Entered before the procedure is swapped, so the lookup succeeds from the first message on.
    Spies()[spied] = this;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(spied, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CALLBACK_Procedure)));
}

Spy::~Spy()
{
    // The window may have been destroyed before its Spy; then only the map entry is left to
    // remove.
    if (IsWindow(window))
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    Spies().erase(window);
}

int Spy::Count(UINT message) const { return static_cast<int>(std::count(messages.begin(), messages.end(), message)); }

LRESULT Spy::CALLBACK_Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = Spies().find(window);
    if (found == Spies().end())
        return DefWindowProc(window, message, wParam, lParam);
    Spy* spy = found->second;
    // Logged before forwarding, so messages sent while this one is handled come after it in the
    // list.
    spy->messages.push_back(message);
    spy->calls.emplace_back(message, lParam);
    return CallWindowProc(spy->previous, window, message, wParam, lParam);
}

} // namespace velk::widgets::test
