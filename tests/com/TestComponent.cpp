// The test component's members and events.

#include "tests/com/TestComponent.h"

#include <algorithm>

#include "platform/com/DispatchError.h"
#include "platform/com/StockMembers.h"

namespace velk::com::test {

// Implements a small control whose members exercise the dispatch, event and registration code. Two
// tables, each built once on first use, tie ids and names to members and declare the events; calls
// by id arrive through the first, and FireEvent checks its arguments against the second. The type
// library is put together from the descriptions of both tables. Live controls are counted in the
// shared lock count returned here, which must be balanced before the module may be unloaded.
ModuleLockCount& ComTestLocks()
{
    static ModuleLockCount locks;
    return locks;
}

CComTestCtrl::CComTestCtrl()
{
    // Paired with the Unlock in the destructor, so a control that is still alive keeps the module
    // from reporting that it can be unloaded.
    ComTestLocks().Lock();
}

CComTestCtrl::~CComTestCtrl()
{
    ComTestLocks().Unlock();
}

void* CComTestCtrl::FindInterface(REFIID iid)
{
    // The control's own interface consists of dispatch members alone, so its id is answered with
    // the IDispatch pointer. Other ids are left to the base class.
    if (iid == IID_DComTest)
        return static_cast<IDispatch*>(this);
    return ComImplements::FindInterface(iid);
}

const DispatchMap& CComTestCtrl::ClassDispatchMap()
{
    // Holds member pointers and no object, so one map serves all controls. Help and TypeName apply
    // to the entry just before them and must move with it. ItemCount has a null setter and is
    // therefore read-only.
    static const DispatchMap map =
        DispatchMapBuilder<CComTestCtrl>("_DComTest", IID_DComTest, "Dispatch interface for ComTest Control")
            .Property("Caption", dispidCaption, &CComTestCtrl::caption, &CComTestCtrl::OnCaptionChanged)
            .Help("The text shown")
            .PropertyEx("Count", dispidCount, &CComTestCtrl::GetCount, &CComTestCtrl::SetCount)
            .Property("Ratio", dispidRatio, &CComTestCtrl::ratio)
            .PropertyEx("Started", dispidStarted, &CComTestCtrl::GetStarted, &CComTestCtrl::SetStarted)
            .PropertyEx("ItemCount", dispidItemCount, &CComTestCtrl::GetItemCount, nullptr)
            .PropertyEx("Style", dispidStyle, &CComTestCtrl::GetStyle, &CComTestCtrl::SetStyle)
            .PropertyEx("Secret", dispidSecret, &CComTestCtrl::GetSecret, &CComTestCtrl::SetSecret)
            .Property("Picture", dispidPicture, &CComTestCtrl::picture)
            .TypeName("IPictureDisp*")
            .IndexedProperty("List", dispidList, &CComTestCtrl::GetList, &CComTestCtrl::SetList, {"index"})
            .Method("AddItem", dispidAddItem, &CComTestCtrl::AddItem, {"item", "index"})
            .Method("Sum", dispidSum, &CComTestCtrl::Sum, {"first", "second", "third"})
            .Method("Swap", dispidSwap, &CComTestCtrl::Swap, {"number", "text"})
            .Method("RaiseLookUp", dispidRaiseLookUp, &CComTestCtrl::RaiseLookUp, {"text"})
            .Method("ReportError", dispidReportError, &CComTestCtrl::ReportError, {"code"})
            .Property("Visible", dispidVisible, &CComTestCtrl::visible)
            .StockProperty(DISPID_BACKCOLOR, &CComTestCtrl::GetBackColor, &CComTestCtrl::SetBackColor)
            .StockMethod(DISPID_REFRESH, &CComTestCtrl::Refresh)
            .ErrorSource("ComTest")
            .Build();
    return map;
}

const EventMap& CComTestCtrl::GetEventMap()
{
    // Firing is checked against these declarations. RaiseLookUp and ReportError must pass the same
    // number, order and types of arguments, or no sink is called.
    static const EventMap map = EventMapBuilder("_DComTestEvents", IID_DComTestEvents, "Event interface for ComTest Control")
                                    .Event("Change", eventidChange)
                                    .Event("LookUp", eventidLookUp, {{"Text", VT_BSTR, ""}, {"Replacement", VT_BSTR | VT_BYREF, ""}})
                                    .StockEvent(DISPID_KEYDOWN)
                                    .StockEvent(DISPID_KEYPRESS)
                                    .StockEvent(DISPID_CLICK)
                                    .Event("Error", DISPID_ERROREVENT,
                                           {{"ErrorCode", VT_I4, ""}, {"Description", VT_BSTR, ""}, {"Response", VT_I2 | VT_BYREF, ""}})
                                    .Build();
    return map;
}

void CComTestCtrl::SetCount(std::int16_t value)
{
    if (value < 0)
        ThrowError(CTL_E_INVALIDPROPERTYVALUE, "The " + caption + " Count property is too small");
    count = value;
}

void CComTestCtrl::SetStyle(std::int16_t value)
{
    // Style can be set at design time and is refused once the control is in run mode.
    if (runMode)
        SetNotSupported();
    style = value;
}

std::string CComTestCtrl::GetSecret() const
{
    // Does not return but throws, which is why no return statement follows. The caller gets
    // CTL_E_GETNOTSUPPORTED instead of an unknown member.
    GetNotSupported();
}

std::string CComTestCtrl::GetList(std::int32_t index) const
{
    // Reading outside the list gives an empty string, while SetList raises an error for the same
    // index. With one item, index 0 is read and index 1 gives "".
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return "";
    return items[static_cast<std::size_t>(index)];
}

void CComTestCtrl::SetList(std::int32_t index, const std::string& value)
{
    // Replaces existing items only. An index equal to the size is refused, so new items have to
    // come through AddItem.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        ThrowError(CTL_E_INVALIDPROPERTYARRAYINDEX);
    items[static_cast<std::size_t>(index)] = value;
}

void CComTestCtrl::AddItem(const std::string& item, std::int32_t index)
{
    // An index outside the list, such as -1 or the size itself, appends. With items "a" and "b",
    // index 1 puts the new item between them.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        items.push_back(item);
    else
        items.insert(items.begin() + index, item);
}

bool CComTestCtrl::Swap(std::int16_t& number, std::string& text)
{
    // Both arguments are changed in place, so a caller passing 21 and "abc" finds 42 and "cba" in
    // its own variables.
    number = static_cast<std::int16_t>(number * 2);
    std::reverse(text.begin(), text.end());
    return true;
}

std::string CComTestCtrl::RaiseLookUp(const std::string& text)
{
    std::string replacement;
    // The sinks write straight into the local string, which works because they run before
    // FireEvent returns. If none of them writes, the empty string is returned.
    FireEvent(GetEventMap(), EventSinks(), eventidLookUp, {Variant(text), Variant::ByRef(&replacement)});
    return replacement;
}

std::int16_t CComTestCtrl::ReportError(std::int32_t code)
{
    // The answer when no sink is connected or none changes it. A sink may overwrite it through the
    // third argument.
    std::int16_t response = 1;
    FireEvent(GetEventMap(), EventSinks(), DISPID_ERROREVENT,
              {Variant(code), Variant(caption + ": an error"), Variant::ByRef(&response)});
    return response;
}

const TypeLibrary& ComTestTypeLibrary()
{
    static const TypeLibrary library = [] {
        TypeLibrary built;
        built.name = "ComTestLib";
        built.libid = LIBID_ComTestLib;
        built.majorVersion = 1;
        built.minorVersion = 0;
        built.helpString = "ComTest control module";
        // Taken from the same maps that serve calls and firing, so the published description
        // cannot drift away from the behaviour.
        built.interfaces = {CComTestCtrl::ClassDispatchMap().Description(), CComTestCtrl::GetEventMap().Description()};
        // The class refers to its interfaces by name, so both names must match those given to the
        // two map builders.
        built.classes = {{"ComTest", CLSID_ComTest, "ComTest Control", "_DComTest", "_DComTestEvents", true}};
        return built;
    }();
    return library;
}

} // namespace velk::com::test
