#pragma once

// A test control with a member of every kind the framework offers (stock properties, member and
// get/set properties, an indexed property, methods with by-reference parameters, a picture, a
// date), its events, and a persistence routine; and a second control that subclasses a window
// class the tests register, to exercise superclass painting and message reflection. Built into
// the test program (driven directly) and into the test module (driven through its factory).

#include <string>
#include <vector>

#include "platform/control/ControlModule.h"
#include "platform/control/OleControl.h"
#include "platform/control/OleDateTime.h"

namespace velk::control::test {

inline constexpr CLSID CLSID_TestCtrl = com::GuidLiteral("{1659BD42-6E3C-4CD3-947B-EA8150D17B67}");
inline constexpr CLSID CLSID_TestPropPage = com::GuidLiteral("{81B09FB5-0778-4FDC-9223-2407F196E931}");
inline constexpr CLSID CLSID_TestPropPage2 = com::GuidLiteral("{526675FA-A43A-4A41-A9BA-D3AA0BC85C03}");
inline constexpr GUID LIBID_TestCtrlLib = com::GuidLiteral("{A7CE6D5F-C121-49E2-B86D-42374D7B32BF}");
inline constexpr IID IID_DTestCtrl = com::GuidLiteral("{2EF0DE35-9AA4-40E7-900E-195114381D3F}");
inline constexpr IID IID_DTestCtrlEvents = com::GuidLiteral("{9350AA05-F8C4-4C55-8745-C154950F91DA}");
inline constexpr IID IID_DSuperCtrl = com::GuidLiteral("{E9F7F2A4-30D7-4D71-B4A7-F5A225726C75}");
inline constexpr IID IID_DSuperCtrlEvents = com::GuidLiteral("{3A83FB64-96EE-4C79-87C7-93C4B0E37DA9}");

inline constexpr char TestCtrlProgId[] = "CTLTEST.TestCtrl.1";
inline constexpr char TestPropPageProgId[] = "CTLTEST.TestPropPage.1";

// String table of the test module.
inline constexpr UINT IDS_TESTCTRL = 1;       // "TestCtrl Control"
inline constexpr UINT IDS_TESTCTRL_PPG = 2;   // "TestCtrl Property Page"
inline constexpr UINT IDS_TESTCTRL_PPG2 = 3;  // "TestCtrl Second Property Page"
inline constexpr UINT IDS_COUNT_TOO_SMALL = 10;
inline constexpr UINT IDB_TESTCTRL = 1;

inline constexpr DWORD TestMiscStatus = 0x20191;

enum TestDispatchId : DISPID {
    dispidLabel = 1,
    dispidCount = 2,
    dispidRatio = 3,
    dispidStyle = 4,
    dispidSecret = 5,
    dispidPicture = 6,
    dispidStarted = 7,
    dispidHighlight = 8,
    dispidList = 9,
    dispidAddItem = 10,
    dispidSwap = 11,
    dispidRaiseLookUp = 12,
    dispidReportError = 13,
};

enum TestEventId : DISPID {
    eventidChange = 1,
    eventidLookUp = 2,
};

class CTestCtrl : public COleControl {
public:
    CTestCtrl();

    static const com::DispatchMap& ClassDispatchMap();
    static const com::EventMap& ClassEventMap();
    const com::DispatchMap& GetDispatchMap() const override { return ClassDispatchMap(); }
    const com::EventMap& GetEventMap() const override { return ClassEventMap(); }

    UINT GetUserTypeNameID() const override { return IDS_TESTCTRL; }
    DWORD GetMiscStatus() const override { return TestMiscStatus; }
    std::vector<CLSID> GetPropPageIDs() const override;
    BOOL OnProperties() override;
    void AboutBox() override { ++aboutBoxes; }
    void DoPropExchange(CPropExchange* exchange) override;
    void OnResetState() override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    void OnAmbientPropertyChange(DISPID id) override;
    void OnBackColorChanged() override;
    void OnEnabledChanged() override;
    void OnTextChanged() override;
    void OnFontChanged() override;
    BOOL OnSetExtent(SIZE* himetric) override;
    BOOL PreTranslateMessage(MSG* message) override;

    // Persisted state.
    std::string label = "label";
    std::int16_t count = 0;
    double ratio = 0.5;
    std::int16_t style = 0;
    bool visible = true;
    OLE_COLOR highlight = 0x80000014;
    CPictureHolder picture;
    COleDateTime started {2000, 2, 29};
    std::int32_t containerId = 0;

    // What the tests look at.
    std::vector<std::string> items;
    std::string displayName;
    int labelChanges = 0;
    int backColorChanges = 0;
    int enabledChanges = 0;
    int textChanges = 0;
    int fontChanges = 0;
    int draws = 0;
    int aboutBoxes = 0;
    int resets = 0;
    bool propertiesRecorded = false;
    std::vector<DISPID> ambientChanges;
    SIZE fixedExtent {0, 0}; // when set, OnSetExtent replaces every request with it
    UINT takenKey = 0;       // PreTranslateMessage takes WM_KEYDOWN of this key

    std::int16_t GetCount() const { return count; }
    void SetCount(std::int16_t value);
    std::int16_t GetStyle() const { return style; }
    void SetStyle(std::int16_t value);
    std::string GetSecret() const;
    void SetSecret(const std::string&) { }
    PictureDispatch GetPicture() const { return PictureDispatch {picture.GetPictureDispatch()}; }
    void SetPicture(PictureDispatch value);
    COleDateTime GetStarted() const { return started; }
    void SetStarted(COleDateTime value);
    std::string GetList(std::int32_t index) const;
    void SetList(std::int32_t index, const std::string& value);
    void AddItem(const std::string& item, std::int32_t index);
    bool Swap(std::int16_t& number, std::string& word);
    std::string RaiseLookUp(const std::string& key);
    std::int16_t ReportError(std::int32_t code);
    void OnLabelChanged();
};

// A window class registered by the tests in place of a system class: paints its client area
// in a solid colour (red, grey when disabled) and, on a left click, tells its parent with
// WM_COMMAND(id, BN_CLICKED).
inline constexpr const char* TestSystemClassName = "VelkTestSystemWindow";
inline constexpr COLORREF TestSystemFace = RGB(200, 0, 0);
void RegisterTestSystemClass();
// The key and character messages the test system class received (its default processing).
std::vector<std::pair<UINT, WPARAM>>& TestSystemInput();

class CSuperCtrl : public COleControl {
public:
    static const com::DispatchMap& ClassDispatchMap();
    static const com::EventMap& ClassEventMap();
    const com::DispatchMap& GetDispatchMap() const override { return ClassDispatchMap(); }
    const com::EventMap& GetEventMap() const override { return ClassEventMap(); }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DWORD extraStyle = 0;
    int creates = 0;
    std::vector<UINT> reflected; // OCM_* messages that reached the control
};

// The module of the test module library: string table, toolbox bitmap, type library, factories.
COleControlModule& TestModule();
const com::TypeLibrary& TestTypeLibrary();

} // namespace velk::control::test
