#pragma once

// A small component with one member of every kind the dispatch and event maps offer, built
// both into the test programs (driven directly) and into the test module (driven across a
// module boundary, as the host drives controls).

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/EventMap.h"
#include "platform/com/ModuleExports.h"
#include "platform/com/TypeLibrary.h"

namespace velk::com::test {

inline constexpr CLSID CLSID_ComTest = GuidLiteral("{6E550A3C-0194-4A07-BEEC-977F181EF154}");
inline constexpr CLSID CLSID_ComTestPage = GuidLiteral("{11865C2A-CEA3-4698-8599-9427B6384BB6}");
inline constexpr GUID LIBID_ComTestLib = GuidLiteral("{242FAAC2-FAD5-44FA-A43C-0644BCA7F85E}");
inline constexpr IID IID_DComTest = GuidLiteral("{6EEDB191-AA72-435B-A90E-34B9C2EAE035}");
inline constexpr IID IID_DComTestEvents = GuidLiteral("{DC82138B-53B2-4087-ACCD-21B4EE2561EC}");

inline constexpr char ComTestProgId[] = "COMTEST.ComTestCtrl.1";
inline constexpr char ComTestPageProgId[] = "COMTEST.ComTestPropPage.1";

// Dispatch ids of the members, in map order.
enum ComTestDispatchId : DISPID {
    dispidCaption = 1,
    dispidCount = 2,
    dispidRatio = 3,
    dispidStarted = 4,
    dispidItemCount = 5,
    dispidStyle = 6,
    dispidSecret = 7,
    dispidPicture = 8,
    dispidList = 9,
    dispidAddItem = 10,
    dispidSum = 11,
    dispidSwap = 12,
    dispidRaiseLookUp = 13,
    dispidReportError = 14,
    dispidVisible = 15,
};

enum ComTestEventId : DISPID {
    eventidChange = 1,
    eventidLookUp = 3,
};

// The module's count of live objects and factories (one per module that holds this code).
ModuleLockCount& ComTestLocks();

class CComTestCtrl final : public ComImplements<CDispatchTarget, CEventSource> {
public:
    CComTestCtrl();

    static const DispatchMap& ClassDispatchMap();
    static const EventMap& GetEventMap();
    const DispatchMap& GetDispatchMap() const override { return ClassDispatchMap(); }

    // State the tests look at directly.
    std::string caption = "ComTest1";
    int captionChanges = 0;
    double ratio = 0.5;
    bool visible = true;
    bool runMode = false;            // Style can be set only at design time
    std::vector<std::string> items;
    std::int16_t count = 0;
    DATE started{36585.0};           // 2000-02-29
    std::int16_t style = 0;
    OLE_COLOR backColor = 0x80000005;
    ComPtr<IDispatch> picture;
    int refreshes = 0;

    std::int16_t GetCount() const { return count; }
    void SetCount(std::int16_t value);
    DATE GetStarted() const { return started; }
    void SetStarted(DATE value) { started = value; }
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(items.size()); }
    std::int16_t GetStyle() const { return style; }
    void SetStyle(std::int16_t value);
    std::string GetSecret() const;
    void SetSecret(const std::string&) { }
    std::string GetList(std::int32_t index) const;
    void SetList(std::int32_t index, const std::string& value);
    void AddItem(const std::string& item, std::int32_t index);
    double Sum(std::int16_t first, std::int32_t second, double third) { return first + second + third; }
    // Doubles the number and reverses the text, both through their references.
    bool Swap(std::int16_t& number, std::string& text);
    // Fires LookUp(text, replacement) and returns the replacement the sinks left.
    std::string RaiseLookUp(const std::string& text);
    // Fires Error(code, description, response) with response 1 and returns what sinks left.
    std::int16_t ReportError(std::int32_t code);
    OLE_COLOR GetBackColor() const { return backColor; }
    void SetBackColor(OLE_COLOR color) { backColor = color; }
    void Refresh() { ++refreshes; }
    void OnCaptionChanged() { ++captionChanges; }

protected:
    ~CComTestCtrl() override;
    void* FindInterface(REFIID iid) override;
};

// The type library of the test module, built from the maps above.
const TypeLibrary& ComTestTypeLibrary();

} // namespace velk::com::test
