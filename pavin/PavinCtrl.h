#pragma once

// VelkList: a list box that works in one of four modes.
//   - unbound (DataSource "" or "<None>"): a plain list of items, sorted, multi-column or
//     multi-select as its layout properties say;
//   - record mode (bound, DataAction 1): a window onto the records of the data source in the
//     order of DataTag, one row per record, keeping the data source's current record selected
//     and moving the data source on a choice;
//   - value mode (bound, DataAction 2): fixed items whose choice is written into the DataExpr
//     field of the current record;
//   - bound with DataAction 0: linked, showing nothing.
//
// The control's window is the system list box, subclassed. In record mode the window holds only
// the rows that fit its height (binding.rows maps each row to its record); the control moves that
// window through the data file itself and drives the vertical scroll bar (range 0..1000) from the
// engine's position fraction, so a refill reads a few times as many records as there are rows,
// whatever the file's size.
//
// Its state is in its parts (private): the persisted properties, itemFormat, `binding` (the link,
// the data file, DataExpr resolved, the rows) and `listBox` (input, scroll bar, colours, tip).
//
// Invariants:
// - binding.data is present only while binding.link is and the data source is open.
// - While binding.data is present, either DataExpr is a field (binding.isExpression false,
//   binding.fieldIndex >= 1), or an expression (isExpression true, fieldIndex -1, binding.expr
//   parsed), or names nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "format/CFormatter.h"
#include "foundation/BoundList.h"
#include "foundation/FormatProperties.h"
#include "foundation/MasterInterface.h"
#include "foundation/RecordAccess.h"
#include "foundation/RowWindow.h"
#include "foundation/TipWnd.h"
#include "foundation/VelkControl.h"
#include "platform/control/OleControl.h"

namespace velk::pavin {

// The persisted numbers of DataAction (what choosing a row of a bound list does). The property
// holds the number as the form stored it, so these are plain numbers that compare with it.
namespace FormatType = format::FormatType;
namespace FormatStripping = format::FormatStripping;
namespace Case = format::Case;

namespace DataAction {
enum : std::int16_t { None = 0, RecordPosition = 1, FieldValue = 2 };
// What the setter stores for a number it is given.
constexpr std::int16_t Normalised(std::int16_t value)
{
    return value == RecordPosition || value == FieldValue ? value : std::int16_t {None};
}
} // namespace DataAction

using com::CLSID;
using com::DISPID;
using foundation::LinkHandle;

inline constexpr CLSID CLSID_PavinCtrl = com::GuidLiteral("{4C7A2E19-8B3D-4F60-A1E5-9D2B6C0F3A84}");
inline constexpr CLSID CLSID_PavinPropPage = com::GuidLiteral("{B2E8D431-6F1A-4C95-8E27-3A0D5C9B1F62}");
inline constexpr CLSID CLSID_PavinPropPageData = com::GuidLiteral("{E5A13C72-0D4B-4B8E-9F36-7C2A8D1E5B09}");
inline constexpr CLSID CLSID_PavinPropPageFormatting = com::GuidLiteral("{7D0F5B23-A96C-4E1D-B842-1E6C3F9A0D75}");
inline constexpr CLSID CLSID_PavinPropPageNumeric = com::GuidLiteral("{19C6E8A4-3B72-4D0F-8A51-C4D7B2E60F38}");
inline constexpr com::GUID LIBID_PavinLib = com::GuidLiteral("{F3B94D06-2E8A-4C71-9D15-6A0E8B3C7D52}");
inline constexpr com::IID IID_DVelkList = com::GuidLiteral("{8A2D6F41-C95E-4B07-A3D8-2F1E7C4B9A60}");
inline constexpr com::IID IID_DVelkListEvents = com::GuidLiteral("{C0E7B352-4A1F-4D86-B9E2-5D3A0F8C1B74}");

inline constexpr char PavinCtrlProgId[] = "PAVIN.VelkListCtrl.1";

// The module's string table (the shared pages' strings are foundation's).
inline constexpr UINT IDS_VELKLIST = 1;
inline constexpr UINT IDS_VELKLIST_PPG = 2;
inline constexpr UINT IDS_FORMAT_HELP_DATE = 106;
inline constexpr UINT IDS_FORMAT_HELP_MASK = 107;
inline constexpr UINT IDS_PPG_DATA_NAME = 108;
inline constexpr UINT IDS_PPG_DATA = 109;
inline constexpr UINT IDB_VELKLIST = 1;

enum PavinDispatchId : DISPID {
    dispidToolTipText = 1,
    dispidToolTipEnabled = 2,
    dispidDataSource = 3,
    dispidDataExpr = 4,
    dispidVisibility = 5,
    dispidColumns = 6,
    dispidListCount = 7,
    dispidListIndex = 8,
    dispidMultiSelect = 9,
    dispidSelCount = 10,
    dispidSorted = 11,
    dispidTopIndex = 12,
    dispidFormatType = 13,
    dispidCase = 14,
    dispidFormatStripping = 15,
    dispidMask = 16,
    dispidDecimals = 17,
    dispidDecimalChar = 18,
    dispidThouSeparatorEnabled = 19,
    dispidThouSeparatorChar = 20,
    dispidPositiveLeader = 21,
    dispidPositiveTrailer = 22,
    dispidNegativeLeader = 23,
    dispidNegativeTrailer = 24,
    dispidMaxLength = 25,
    dispidDataTag = 26,
    dispidListItems = 27,
    dispidDataAction = 28,
    dispidDefaultDate = 29,
    dispidAddItem = 30,
    dispidRemoveItem = 31,
    dispidClear = 32,
    dispidSetSelected = 33,
    dispidGetSelected = 34,
    dispidList = 35,
    dispidAppearance = -520,
};

enum PavinEventId : DISPID {
    eventidSelChange = 1,
    eventidReposition = 2,
};

// The settings itemFormat starts with (and returns to on a reset): the persisted defaults, with
// the prompt settings that the list never changes.
format::FormatSettings DefaultItemSettings();

class CPavinCtrl : public foundation::CVelkControlOf<CPavinCtrl>,
                   public foundation::FormatProperties,
                   private foundation::RowSink {
public:
    CPavinCtrl();

    static const com::DispatchMap& ClassDispatchMap();
    static const com::EventMap& ClassEventMap();

    UINT GetUserTypeNameID() const override { return IDS_VELKLIST; }
    std::vector<CLSID> GetPropPageIDs() const override;
    DWORD GetStockPropMask() const override;
    void DoPropExchange(control::CPropExchange* exchange) override;
    void OnResetState() override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL IsSubclassedControl() const override { return TRUE; }
    int OnCreate(CREATESTRUCT* cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int width, int height) override;

    // The master's notification routine; `control` is the CPavinCtrl that linked.
    static int NotificationRoutine(void* control, int code, std::int32_t* data);

    // The window the tip is shown in; the format the items are shown through, for reading.
    HWND TipWindow() const { return listBox.tip.tipWindow.GetSafeHwnd(); }
    const format::CFormatter& ItemFormat() const { return itemFormat; }

    // --- Modes --------------------------------------------------------------------------------
    bool IsBound() const { return foundation::IsNameSet(DataSource); }
    bool IsRecordMode() const { return IsBound() && DataAction == DataAction::RecordPosition; }
    bool IsValueMode() const { return IsBound() && DataAction == DataAction::FieldValue; }
    bool HoldsItems() const { return !IsBound() || IsValueMode(); }

    // --- Properties with rules ----------------------------------------------------------------
    void OnDataSourceChanged();
    void OnDataExprChanged();
    std::string GetDataTag() const { return DataTag; }
    void SetDataTag(const std::string& tag);
    std::int16_t GetDataAction() const { return DataAction; }
    void SetDataAction(std::int16_t action);

    std::int16_t GetColumns() const;
    void SetColumns(std::int16_t value);
    std::int16_t GetMultiSelect() const;
    void SetMultiSelect(std::int16_t value);
    bool GetSorted() const;
    void SetSorted(bool value);
    std::string GetListItems() const { return ListItems; }
    void SetListItems(const std::string& value);

    // The other format properties are FormatProperties'; these change more than the setting.
    void SetFormatType(std::int16_t value);
    void SetMask(const std::string& value);
    std::int16_t GetDecimals();
    void SetDecimals(std::int16_t value);
    std::int32_t GetMaxLength();
    void SetMaxLength(std::int32_t value);

    // --- Items, counts and selection ----------------------------------------------------------
    void AddItem(const std::string& item, std::int32_t index);
    void RemoveItem(std::int32_t index);
    void Clear();
    std::string GetList(std::int32_t index);
    void SetList(std::int32_t index, const std::string& value);
    std::int32_t GetListCount() const;
    void SetListCount(std::int32_t value);
    std::int32_t GetSelCount() const;
    void SetSelCount(std::int32_t value);
    std::int32_t GetListIndex() const;
    void SetListIndex(std::int32_t value);
    std::int32_t GetTopIndex() const;
    void SetTopIndex(std::int32_t value);
    bool GetSelected(std::int32_t index) const;
    void SetSelected(std::int32_t index, bool selected);
    // Removes all rows and adds the items of ListItems at the end.
    void LoadListItems();

    // --- Data binding -------------------------------------------------------------------------
    void LinkList();
    void UnlinkList();
    void AttachDataFile();
    bool ResolveDataExpr();
    // The row text of the data file's current record.
    std::string RecordValueText();
    void OnMasterRecordMoved(std::int32_t record);
    void SelectRecord(std::int32_t record);
    void WriteChosenValue(std::int32_t row);
    // What choosing a value-mode row writes into the field.
    std::string ChosenValue(std::int32_t row);
    // Value mode: the row of the value the current record holds is selected (none when no row
    // holds it).
    void SelectCurrentValue();
    // A choice the user completed with the mouse on the selected row.
    void OnUserChoice();
    // A key that moved the list window's selection from `before` (a letter's type-ahead, a key
    // the record navigation leaves to the window) chooses the row it selected.
    void ChooseKeySelection(std::int32_t before);
    // A value-mode choice on a read-only source: beeps, says why the first time, gives true.
    bool RefuseReadOnlyChoice();

    // --- The record window --------------------------------------------------------------------
    // The rows measured once (none fit: nothing is done) and laid out around `record`.
    void Refill(std::int32_t record, foundation::RowTarget target,
                foundation::RowLayout layout = foundation::RowLayout::KeepWindow);
    void UpdateScrollBar();
    // True when the request was handled; otherwise the platform's handling runs.
    bool OnRecordScroll(WORD request, int thumbPosition);
    void DragAutoScrollStep();
    void CaptureTick();
    void ResizeRowMap();

protected:
    ~CPavinCtrl() override;

private:
    void Notify(int code, std::int32_t* data);
    void RequireFormatChange() const override;
    void FormatSettingChanged() override { SetModifiedFlag(); }
    std::string PrepareItem(const std::string& value);
    void DropRowMap();
    // The rows as the row window places them: the list box's own.
    std::string CurrentRowText() override { return RecordValueText(); }
    std::int32_t ShownRowCount() override { return RowCountOfWindow(); }
    void RemoveAllRows() override;
    void InsertRow(std::int32_t index, const std::string& text) override;
    void BeginFill() override;
    void EndFill() override;
    void ShowNoEntries(foundation::NoEntries why) override;
    std::int32_t RowCountOfWindow() const;
    std::int32_t ItemHeight() const;
    std::int32_t ControlHeight() const;
    std::string RowText(std::int32_t row) const;
    void SelectRow(std::int32_t row) override;
    std::int32_t RecordCount();
    bool HasFieldLink() const { return binding.link != LinkHandle::None && !binding.isExpression; }
    void DrawPlaceholder(HDC dc, const CRect& bounds);
    LRESULT OnListColors(HDC dc);
    // The steps a left press or double click share before the platform's handling.
    void PressLeft();
    LRESULT SendList(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // --- State ------------------------------------------------------------------------------
    // Persisted properties. ToolTipText, ToolTipEnabled, Visibility and Appearance are the
    // common control's; the format settings are itemFormat's.
    std::string DataSource = foundation::NoneName;
    std::string DataExpr = foundation::NoneName;
    std::string DataTag = foundation::NaturalOrderName;
    std::string ListItems;
    std::int16_t DataAction = 0;
    std::int16_t columns = 0; // the stored Columns
    std::int16_t multiSelect = 0; // the stored MultiSelect
    bool sorted = false; // the stored Sorted

    // The format settings: the items are shown through it.
    format::CFormatter itemFormat;

    // The binding to DataExpr of DataSource in DataTag order, and record mode's rows.
    struct Binding : foundation::BoundList {
        using BoundList::BoundList;
        bool readOnlyReported = false; // a value-mode choice on a read-only source was refused and said so
    };
    Binding binding {*this};

    // The list box window: its input, its scroll bar, its colours and the tip over it.
    struct ListBox {
        ListBox(HWND& window, const foundation::ToolTipProperties& tipProperties)
            : tip {window, tipProperties}
        { }
        bool thumbPositioning = false;
        foundation::DragStep dragStep; // a step above or below the list while the button is held
        bool shiftDown = false;
        bool ctrlDown = false;
        bool sizeRefreshPending = true;
        bool runStarted = false;
        bool ownScrollBar = false; // the window was made with the list's own scroll bar (not record mode)
        HBRUSH backBrush = nullptr; // the list window's background, remade at each colour request
        // The tip and its hover protocol (tipShown, ignoreNextMove, tipTimerActive, tipTimerId);
        // the tip window exists from construction on.
        foundation::TipSupport tip;
    };
    ListBox listBox {m_hWnd, ToolTip()};

    foundation::RecordAccess access;
    bool* const usabilityFlags[1] = {&binding.ok};
};

foundation::CVelkControlModule& PavinModule();
const com::TypeLibrary& PavinTypeLibrary();
// The list whose property pages are open (its module's PagesControl).
CPavinCtrl* ActiveControl();

} // namespace velk::pavin
