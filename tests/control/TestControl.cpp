// The test control's maps, persistence, drawing and the handlers that record what it is told.

#include "tests/control/TestControl.h"
#include "tests/control/TestPages.h"

#include <algorithm>

#include "platform/gfx/Color.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"

namespace velk::control::test {

// --- CTestCtrl ------------------------------------------------------------------------------

CTestCtrl::CTestCtrl()
{
    SetInitialSize(120, 40);
}

// Built once, on the first call, and shared by every instance; TestTypeLibrary also takes its
// description from this map. A Property entry reads and writes the member directly, and Label adds
// OnLabelChanged as its notification, while Ratio and HighlightColor name none, so no code of this
// class runs when they are written. PropertyEx entries go through their get and set pair, which is
// where values are refused.
const com::DispatchMap& CTestCtrl::ClassDispatchMap()
{
    static const com::DispatchMap map =
        com::DispatchMapBuilder<CTestCtrl>("_DTestCtrl", IID_DTestCtrl, "Dispatch interface for TestCtrl Control")
            .Property("Label", dispidLabel, &CTestCtrl::label, &CTestCtrl::OnLabelChanged)
            .PropertyEx("Count", dispidCount, &CTestCtrl::GetCount, &CTestCtrl::SetCount)
            .Property("Ratio", dispidRatio, &CTestCtrl::ratio)
            .PropertyEx("Style", dispidStyle, &CTestCtrl::GetStyle, &CTestCtrl::SetStyle)
            .PropertyEx("Secret", dispidSecret, &CTestCtrl::GetSecret, &CTestCtrl::SetSecret)
            .PropertyEx("Picture", dispidPicture, &CTestCtrl::GetPicture, &CTestCtrl::SetPicture)
            .PropertyEx("Started", dispidStarted, &CTestCtrl::GetStarted, &CTestCtrl::SetStarted)
            .Property("HighlightColor", dispidHighlight, &CTestCtrl::highlight)
            .IndexedProperty("List", dispidList, &CTestCtrl::GetList, &CTestCtrl::SetList, {"index"})
            .Method("AddItem", dispidAddItem, &CTestCtrl::AddItem, {"item", "index"})
            .Method("Swap", dispidSwap, &CTestCtrl::Swap, {"number", "text"})
            .Method("RaiseLookUp", dispidRaiseLookUp, &CTestCtrl::RaiseLookUp, {"text"})
            .Method("ReportError", dispidReportError, &CTestCtrl::ReportError, {"code"})
            .StockProperty(com::DISPID_BACKCOLOR, &COleControl::GetBackColor, &COleControl::SetBackColor)
            .StockProperty(com::DISPID_FORECOLOR, &COleControl::GetForeColor, &COleControl::SetForeColor)
            .StockProperty(com::DISPID_FONT, &COleControl::GetFont, &COleControl::SetFont)
            .StockProperty(com::DISPID_ENABLED, &COleControl::GetEnabled, &COleControl::SetEnabled)
            .StockProperty(com::DISPID_HWND, &COleControl::GetHwnd, nullptr)
            .StockProperty(com::DISPID_CAPTION, &COleControl::GetText, &COleControl::SetText)
            .StockMethod(com::DISPID_REFRESH, &COleControl::Refresh)
            .StockMethod(com::DISPID_ABOUTBOX, &CTestCtrl::AboutBox)
            .ErrorSource("TestCtrl")
            .Build();
    return map;
}

// The ids here must match those passed to FireEvent, and the parameter lists must match the
// arguments in number, order and type. LookUp and Error each end in a by-reference parameter,
// through which a handler answers RaiseLookUp or ReportError.
const com::EventMap& CTestCtrl::ClassEventMap()
{
    static const com::EventMap map =
        com::EventMapBuilder("_DTestCtrlEvents", IID_DTestCtrlEvents, "Event interface for TestCtrl Control")
            .Event("Change", eventidChange)
            .Event("LookUp", eventidLookUp, {{"Text", com::VT_BSTR, ""}, {"Replacement", com::VT_BSTR | com::VT_BYREF, ""}})
            .StockEvent(com::DISPID_CLICK)
            .StockEvent(com::DISPID_DBLCLICK)
            .StockEvent(com::DISPID_KEYDOWN)
            .StockEvent(com::DISPID_KEYPRESS)
            .StockEvent(com::DISPID_KEYUP)
            .StockEvent(com::DISPID_MOUSEDOWN)
            .StockEvent(com::DISPID_MOUSEMOVE)
            .StockEvent(com::DISPID_MOUSEUP)
            .Event("Error", com::DISPID_ERROREVENT,
                   {{"ErrorCode", com::VT_I4, ""}, {"Description", com::VT_BSTR, ""}, {"Response", com::VT_I2 | com::VT_BYREF, ""}})
            .Build();
    return map;
}

std::vector<CLSID> CTestCtrl::GetPropPageIDs() const
{
    return {CLSID_TestPropPage, CLSID_TestPropPage2, CLSID_CFontPropPage, CLSID_CColorPropPage};
}

BOOL CTestCtrl::OnProperties()
{
    // Set before the base call, so the request is recorded whatever the base returns.
    propertiesRecorded = true;
    return COleControl::OnProperties();
}

// One routine serves loading and saving, so its order of calls is the order of the stored data.
// Moving a line changes both directions at once, and data stored by position under the old order
// would no longer match.
void CTestCtrl::DoPropExchange(CPropExchange* exchange)
{
    if (exchange->IsLoading()) {
        displayName = AmbientDisplayName();
        // The name ends up in error texts and, after a reset, in the caption, so a container that
        // supplies none gets a fixed one.
        if (displayName.empty())
            displayName = "TestCtrl";
    }
    ExchangeVersion(exchange, MAKELONG_VERSION(1, 0));
    PX_String(exchange, "Label", label, "label");
    PX_Short(exchange, "Count", count, 0);
    PX_Double(exchange, "Ratio", ratio, 0.5);
    PX_Short(exchange, "Style", style, 0);
    PX_Picture(exchange, "Picture", picture);
    // The base exchanges its own properties at this point, between Picture and Visible; its place
    // is part of the stored order too.
    COleControl::DoPropExchange(exchange);
    PX_Bool(exchange, "Visible", visible, true);
    PX_Color(exchange, "HighlightColor", highlight, 0x80000014);
    // The date travels as a double number of days. Saving sends the local copy out and leaves the
    // member alone; loading fills the copy, which is then turned back into a date. The default is
    // the same day as the member's initializer in the header.
    double startedDays = started.Days();
    PX_Double(exchange, "Started", startedDays, COleDateTime(2000, 2, 29).Days());
    if (exchange->IsLoading())
        started = COleDateTime(startedDays);
    PX_Long(exchange, "ContainerID", containerId, 0);
}

void CTestCtrl::OnResetState()
{
    ++resets;
    COleControl::OnResetState();
    SetText(displayName);
    // Comes last because the calls above may mark the control as changed; a control that has just
    // been reset must count as unmodified.
    SetModifiedFlag(FALSE);
}

// Paints the whole bounds in the back colour, then a fore colour rectangle 4 units in from each
// side. Bounds of 120 by 40 give an inner rectangle of 112 by 32, with a back colour frame around
// it. Both colours are OLE_COLOR values, which can name a system colour, so they are translated
// before a brush is made.
void CTestCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    ++draws;
    CBrush back(TranslateColor(GetBackColor()));
    dc->FillRect(&bounds, &back);
    CRect inner = bounds;
    inner.DeflateRect(4, 4);
    CBrush fore(TranslateColor(GetForeColor()));
    dc->FillRect(&inner, &fore);
}

void CTestCtrl::OnAmbientPropertyChange(DISPID id)
{
    // Each notification is kept in order of arrival, repeats included, though only a change of the
    // display name has an effect here.
    ambientChanges.push_back(id);
    if (id == com::DISPID_AMBIENT_DISPLAYNAME) {
        displayName = AmbientDisplayName();
        if (displayName.empty())
            displayName = "TestCtrl";
    }
}

void CTestCtrl::OnBackColorChanged()
{
    // As in the other change handlers, the counter goes up before the base runs, so anything the
    // base sets off already sees the new count.
    ++backColorChanges;
    COleControl::OnBackColorChanged();
}

void CTestCtrl::OnEnabledChanged()
{
    ++enabledChanges;
    COleControl::OnEnabledChanged();
}

void CTestCtrl::OnTextChanged()
{
    ++textChanges;
    COleControl::OnTextChanged();
}

void CTestCtrl::OnFontChanged()
{
    ++fontChanges;
    COleControl::OnFontChanged();
}

BOOL CTestCtrl::OnSetExtent(SIZE* himetric)
{
    // Only the width decides whether the fixed size applies. It is written through the pointer, so
    // both the base and the caller see the replaced size.
    if (fixedExtent.cx > 0)
        *himetric = fixedExtent;
    return COleControl::OnSetExtent(himetric);
}

BOOL CTestCtrl::PreTranslateMessage(MSG* message)
{
    // A takenKey of 0 turns this off. Only the key press is taken: the WM_KEYUP of the same key
    // still returns FALSE and goes its normal way.
    return takenKey != 0 && message->message == WM_KEYDOWN && message->wParam == takenKey;
}

void CTestCtrl::SetCount(std::int16_t value)
{
    // ThrowError leaves by exception, so a refused value changes neither count nor the modified
    // flag. 0 is accepted, while -1 fails with "The TestCtrl Count property is too small" when the
    // fallback name is in use.
    if (value < 0)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE, "The " + displayName + " Count property is too small");
    count = value;
    SetModifiedFlag();
}

void CTestCtrl::SetStyle(std::int16_t value)
{
    // Style can be set only in design mode. In user mode SetNotSupported throws, and the old value
    // stays.
    if (AmbientUserMode())
        SetNotSupported();
    style = value;
    SetModifiedFlag();
}

std::string CTestCtrl::GetSecret() const
{
    // Throws, which is why no return follows. The setter accepts a value and drops it, so the
    // property can be written but not read.
    GetNotSupported();
}

void CTestCtrl::SetPicture(PictureDispatch value)
{
    picture.SetPictureDispatch(value.object.Get());
    InvalidateControl();
    SetModifiedFlag();
}

void CTestCtrl::SetStarted(COleDateTime value)
{
    // A null or invalid date is refused before the store, so the earlier date survives.
    if (value.GetStatus() != COleDateTime::valid)
        ThrowError(com::CTL_E_INVALIDPROPERTYVALUE);
    started = value;
    SetModifiedFlag();
}

std::string CTestCtrl::GetList(std::int32_t index) const
{
    // Reading outside the list yields an empty string, whereas SetList raises an error for the
    // same index. With two items, 0 and 1 are valid and 2 is not.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return "";
    return items[static_cast<std::size_t>(index)];
}

void CTestCtrl::SetList(std::int32_t index, const std::string& value)
{
    // Writing cannot grow the list: an index equal to the size throws as well. New entries come in
    // through AddItem.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        ThrowError(com::CTL_E_INVALIDPROPERTYARRAYINDEX);
    items[static_cast<std::size_t>(index)] = value;
}

void CTestCtrl::AddItem(const std::string& item, std::int32_t index)
{
    // An index outside the list means append. For {a, b}, inserting x at 1 gives {a, x, b}, while
    // 2 or -1 gives {a, b, x}.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        items.push_back(item);
    else
        items.insert(items.begin() + index, item);
    // Fired after the insertion, so a handler that reads List finds the new item.
    FireEvent(eventidChange);
}

bool CTestCtrl::Swap(std::int16_t& number, std::string& word)
{
    // Both arguments are changed in place: 5 and "abc" come back as -5 and "cba". The negation is
    // done in int and narrowed again, so -32768, which has no positive 16-bit counterpart, comes
    // back unchanged.
    number = static_cast<std::int16_t>(-number);
    std::reverse(word.begin(), word.end());
    return true;
}

std::string CTestCtrl::RaiseLookUp(const std::string& key)
{
    // Starts as the key, so the caller gets its own text back when no handler writes a
    // replacement. Handlers receive a pointer to this local, which is valid only until the method
    // returns.
    std::string replacement = key;
    FireEvent(eventidLookUp, {Variant(key), Variant::ByRef(&replacement)});
    return replacement;
}

std::int16_t CTestCtrl::ReportError(std::int32_t code)
{
    // The answer when no handler writes to Response.
    std::int16_t response = 1;
    FireEvent(com::DISPID_ERROREVENT, {Variant(code), Variant(displayName + ": failed"), Variant::ByRef(&response)});
    return response;
}

// Run by the dispatch map after a write to Label; assigning the member directly from C++ skips it,
// along with the repaint and the modified flag.
void CTestCtrl::OnLabelChanged()
{
    ++labelChanges;
    SetModifiedFlag();
    InvalidateControl();
}

// --- The test system class and CSuperCtrl ---------------------------------------------------

std::vector<std::pair<UINT, WPARAM>>& TestSystemInput()
{
    // One list for all windows of the class, created on first use. Entries pile up until a caller
    // clears them through the returned reference.
    static std::vector<std::pair<UINT, WPARAM>> input;
    return input;
}

namespace {

LRESULT TestSystemProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // The message ends here without DefWindowProc, so a WM_KEYDOWN, WM_KEYUP or WM_CHAR shows
        // up in the list only if the control let it through to this class.
        TestSystemInput().emplace_back(message, wParam);
        return 0;
    case WM_PAINT: {
        RECT client;
        ::GetClientRect(window, &client);
        COLORREF face = ::IsWindowEnabled(window) ? TestSystemFace : RGB(128, 128, 128);
        HBRUSH brush = ::CreateSolidBrush(face);
        // A non-zero wParam is taken as a device context supplied by the sender, which is painted
        // without BeginPaint. Otherwise BeginPaint is needed to validate the update region;
        // without it Windows would keep sending WM_PAINT.
        if (wParam) {
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        } else {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            ::FillRect(dc, &client, brush);
            ::EndPaint(window, &paint);
        }
        ::DeleteObject(brush);
        return 0;
    }
    // SendMessage returns only after the parent has handled the command. The window handle in
    // lParam lets the parent tell which child sent it, and so reflect it to that child.
    case WM_LBUTTONUP:
        ::SendMessage(::GetParent(window), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(window), 0),
                      reinterpret_cast<LPARAM>(window));
        return 0;
    default:
        return ::DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

void RegisterTestSystemClass()
{
    // The static runs the lambda once, so later calls do not try to register the name again. The
    // result is kept only for that purpose, and a failure is not reported here.
    static const bool registered = [] {
        WNDCLASS windowClass {};
        // Without this style the window would get no double-click messages.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = TestSystemProcedure;
        windowClass.lpszClassName = TestSystemClassName;
        windowClass.cbWndExtra = 8;
        return ::RegisterClass(&windowClass) != 0;
    }();
    (void)registered;
}

const com::DispatchMap& CSuperCtrl::ClassDispatchMap()
{
    static const com::DispatchMap map =
        com::DispatchMapBuilder<CSuperCtrl>("_DSuperCtrl", IID_DSuperCtrl, "Dispatch interface for SuperCtrl Control")
            .StockProperty(com::DISPID_ENABLED, &COleControl::GetEnabled, &COleControl::SetEnabled)
            .StockProperty(com::DISPID_TEXT, &COleControl::GetText, &COleControl::SetText)
            .Build();
    return map;
}

const com::EventMap& CSuperCtrl::ClassEventMap()
{
    static const com::EventMap map =
        com::EventMapBuilder("_DSuperCtrlEvents", IID_DSuperCtrlEvents, "Event interface for SuperCtrl Control")
            .StockEvent(com::DISPID_CLICK)
            .StockEvent(com::DISPID_KEYDOWN)
            .StockEvent(com::DISPID_KEYPRESS)
            .Build();
    return map;
}

BOOL CSuperCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // The class has to exist before a window is created from it, and the name has to be in place
    // before the base sees the structure. Style bits are OR-ed in, so extraStyle can add bits but
    // not remove any.
    RegisterTestSystemClass();
    cs.lpszClass = TestSystemClassName;
    cs.style |= static_cast<LONG>(extraStyle);
    return COleControl::PreCreateWindow(cs);
}

int CSuperCtrl::OnCreate(CREATESTRUCT* cs)
{
    // Counts each creation, so a window that is destroyed and made again counts twice.
    ++creates;
    return COleControl::OnCreate(cs);
}

LRESULT CSuperCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reflected messages are the original number plus OCM_BASE: WM_COMMAND, 0x0111, arrives as
    // 0x2111. They are noted here and still passed on to the base.
    if (message >= OCM_BASE && message < OCM_BASE + WM_USER)
        reflected.push_back(message);
    return COleControl::WindowProc(message, wParam, lParam);
}

// --- The module -----------------------------------------------------------------------------

namespace {

class CTestModule final : public COleControlModule {
public:
    CTestModule()
    {
        AddString(IDS_TESTCTRL, "TestCtrl Control");
        AddString(IDS_TESTCTRL_PPG, "TestCtrl Property Page");
        AddString(IDS_TESTCTRL_PPG2, "TestCtrl Second Property Page");
        AddString(IDS_GENERAL_CAPTION, "General");
        AddString(IDS_EXTRA_CAPTION, "Extra");
        AddString(IDS_COUNT_TOO_SMALL, "The Count property is too small");
        HBITMAP toolbox = ::CreateBitmapFromSurface(gfx::Surface(16, 15, 0xFF00FF00u));
        // The picture is made from the bitmap first; the handle is still owned here and is deleted
        // straight afterwards.
        AddBitmap(IDB_TESTCTRL, gfx::Picture::FromBitmap(toolbox));
        ::DeleteObject(toolbox);
        // Stores the address of a function-local static. The library is fully built during this
        // constructor, before the module itself is complete, so it is destroyed after the module
        // and the pointer holds for the module's whole life.
        SetTypeLibrary(&TestTypeLibrary());
    }
};

const ControlClassInfo testControlInfo {IDB_TESTCTRL, true, TestMiscStatus, LIBID_TestCtrlLib, 1, 0};

// The factories are set up during static initialization, in the order written. They reach the
// module through TestModule(), which creates it on the first call, so they do not depend on the
// initialization order of other source files.
COleObjectFactory controlFactory(TestModule(), CLSID_TestCtrl, TestCtrlProgId, IDS_TESTCTRL, testControlInfo,
                                 CreatorFor<CTestCtrl>(TestModule()));
COleObjectFactory pageFactory(TestModule(), FactoryKind::PropertyPage, CLSID_TestPropPage, TestPropPageProgId,
                              IDS_TESTCTRL_PPG, CreatorFor<CTestPropPage>(TestModule()));
COleObjectFactory secondPageFactory(TestModule(), FactoryKind::PropertyPage, CLSID_TestPropPage2, "",
                                    IDS_TESTCTRL_PPG2, CreatorFor<CTestPropPage2>(TestModule()));

} // namespace

COleControlModule& TestModule()
{
    static CTestModule module;
    return module;
}

const com::TypeLibrary& TestTypeLibrary()
{
    static const com::TypeLibrary library = [] {
        com::TypeLibrary built;
        built.name = "CtlTestLib";
        built.libid = LIBID_TestCtrlLib;
        built.helpString = "TestCtrl control module";
        // Taken from the same maps that serve calls and events, so the type information cannot
        // drift from them. The interface names in the class entry below must equal those given to
        // the two map builders.
        built.interfaces = {CTestCtrl::ClassDispatchMap().Description(), CTestCtrl::ClassEventMap().Description()};
        built.classes = {{"TestCtrl", CLSID_TestCtrl, "TestCtrl Control", "_DTestCtrl", "_DTestCtrlEvents", true}};
        return built;
    }();
    return library;
}

} // namespace velk::control::test
