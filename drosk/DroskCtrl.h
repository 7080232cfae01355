#pragma once

// VelkCombo: a combo box whose edit portion shows and edits one field of the current record of a
// data source of the master (DataSourceEdit, DataFieldEdit), and whose list portion shows the
// records of a second data source in tag order, or, unbound, the items a program adds or the
// designer typed into ListItems. The edit text is shaped by the edit format, list rows by the
// list format.
//
// The control's window is the system combo box, subclassed; its edit child is the edit portion.
//
// Its state is in its parts (private, below): the persisted properties; `formats`, the edit and
// list formats the format properties write; `editPortion`, the link to the edit field and the
// edit window; `listPortion`, the link to the list's data source, its rows and the list window;
// `controlWindow`, the paints, the input and the tooltip. Outside code sees them only through
// the properties and the windows; the master is reached through Master() alone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/CFormatter.h"
#include "format/EditUndo.h"
#include "foundation/BoundList.h"
#include "foundation/EngineInterface.h"
#include "foundation/FormatProperties.h"
#include "foundation/MasterInterface.h"
#include "foundation/RecordAccess.h"
#include "foundation/RowWindow.h"
#include "foundation/VelkControl.h"
#include "platform/control/LeaveCheck.h"

class CToolTipCtrl;

namespace velk::drosk {

namespace Style = foundation::ComboStyle;
namespace FormatType = format::FormatType;
namespace FormatStripping = format::FormatStripping;
namespace Case = format::Case;

using com::DISPID;

inline constexpr com::CLSID CLSID_DroskCtrl = com::GuidLiteral("{6B1E2A4C-3F5D-4E8A-9C71-2D4B8F0A5E13}");
inline constexpr com::CLSID CLSID_DroskPropPage = com::GuidLiteral("{9D2C4E61-7A3B-4F05-8E19-C6A0B3D5F287}");
inline constexpr com::CLSID CLSID_DroskPropPageData = com::GuidLiteral("{3E8F1B72-5C4D-4A96-B0E3-7F2A9D6C1B48}");
inline constexpr com::CLSID CLSID_DroskPropPageDataList = com::GuidLiteral("{A4C75D13-E92B-4F68-8D01-5B3E7A9C2F64}");
inline constexpr com::CLSID CLSID_DroskPropPageFormatting = com::GuidLiteral("{5F0B9E24-1D6C-4B73-A2E8-9C4D0F7B3A15}");
inline constexpr com::CLSID CLSID_DroskPropPageNumeric = com::GuidLiteral("{C7E3A951-4B2F-4D80-9F6A-1E8B5C0D2A79}");
inline constexpr com::GUID LIBID_DroskLib = com::GuidLiteral("{2A9D6F38-B7E1-4C54-8A0F-3D6E9B1C7F52}");
inline constexpr com::IID IID_DVelkCombo = com::GuidLiteral("{E1F4B826-9C3A-4D7E-B5F0-8A2C6D4E1B97}");
inline constexpr com::IID IID_DVelkComboEvents = com::GuidLiteral("{7B5D2E91-0F4C-4A3B-9E86-D1C3F7A5B204}");

inline constexpr char VelkComboProgId[] = "DROSK.VelkComboCtrl.1";

// The module's string table (the shared pages' strings are foundation's).
inline constexpr UINT IDS_VELKCOMBO = 1;
inline constexpr UINT IDS_VELKCOMBO_PPG = 2;
inline constexpr UINT IDS_PPG_DATA_NAME = 106;
inline constexpr UINT IDS_PPG_DATA = 107;
inline constexpr UINT IDS_PPG_DATALIST = 108;
inline constexpr UINT IDS_PPG_DATALIST_NAME = 109;
inline constexpr UINT IDB_VELKCOMBO = 1;

enum DroskDispatchId : DISPID {
    dispidToolTipEnabled = 1,
    dispidToolTipText = 2,
    dispidDataFieldEdit = 3,
    dispidDataSourceEdit = 4,
    dispidDataSourceList = 5,
    dispidDataExprList = 6,
    dispidVisibility = 7,
    dispidContainerColor = 8,
    dispidListCount = 9,
    dispidListIndex = 10,
    dispidStyle = 11,
    dispidSorted = 12,
    dispidSelLength = 13,
    dispidSelStart = 14,
    dispidSelText = 15,
    dispidFormatType = 16,
    dispidAllowPrompt = 17,
    dispidPromptIncluded = 18,
    dispidPromptChar = 19,
    dispidCase = 20,
    dispidFormatStripping = 21,
    dispidMask = 22,
    dispidAutoMonthFillin = 23,
    dispidDecimals = 24,
    dispidDecimalChar = 25,
    dispidThouSeparatorEnabled = 26,
    dispidThouSeparatorChar = 27,
    dispidPositiveLeader = 28,
    dispidPositiveTrailer = 29,
    dispidNegativeLeader = 30,
    dispidNegativeTrailer = 31,
    dispidMaxLength = 32,
    dispidDataTagList = 33,
    dispidDefaultDate = 34,
    dispidListItems = 35,
    dispidAddItem = 36,
    dispidRemoveItem = 37,
    dispidClear = 38,
    dispidConnectToMaster = 39,
    dispidValidDate = 40,
    dispidList = 41,
    dispidText = -517,
    dispidAppearance = -520,
};

enum DroskEventId : DISPID {
    eventidChange = 1,
    eventidSelChange = 2,
    eventidLookUp = 3,
    eventidReposition = 4,
};

// CCYYMMDD names a calendar date. Only the digits that decide it are looked at: the month, the
// first day digit, and the second one where the month's length depends on it.
bool IsValidStoredDate(const std::string& stored);
// A character field's value without the blanks the file pads it with: the edit shows this, so
// the caret never stands among them and nothing typed lands behind them.
std::string WithoutPadding(std::string value);

// Whether a refill of the bound list selects the record it is built around, and whether it
// then clears the selection again (a drop-down or simple combo that only scrolls to the record).
enum class SelectRecord : bool { No, Yes };
enum class ClearSelection : bool { No, Yes };
// A list value as a row shows it (a field through the list format) or as the edit portion takes it.
enum class ListValueForm : bool { Row, Stored };

class CDroskCtrl : public foundation::CVelkControlOf<CDroskCtrl>,
                   public foundation::FormatProperties,
                   private foundation::RowSink {
public:
    CDroskCtrl();

    static const com::DispatchMap& ClassDispatchMap();
    static const com::EventMap& ClassEventMap();

    UINT GetUserTypeNameID() const override { return IDS_VELKCOMBO; }
    std::vector<com::CLSID> GetPropPageIDs() const override;
    DWORD GetStockPropMask() const override;
    void DoPropExchange(control::CPropExchange* exchange) override;
    void OnResetState() override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnDestroy() override;
    void OnAmbientPropertyChange(DISPID id) override;

    // The edit field (none for a drop-down list) and the list window, once the control window
    // has them; IsSubclassed: `window` is one of them and the control handles its messages.
    HWND EditWindow() const { return editPortion.window; }
    HWND ListWindow() const { return listPortion.window; }
    bool IsSubclassed(HWND window) const
    {
        return window
            && ((window == editPortion.window && editPortion.procedure)
                || (window == listPortion.window && listPortion.procedure));
    }

    // The tooltip window the control shows its tip in, once the control window has it.
    CToolTipCtrl* ToolTip() const { return controlWindow.tooltip; }
    // The formats the edit text and the list rows are shown with, for reading.
    const format::CFormatter& EditFormat() const { return formats.edit; }
    const format::CFormatter& ListFormat() const { return formats.list; }

    bool IsListBound() const { return foundation::IsNameSet(DataSourceList); }

    // --- Dispatch members -------------------------------------------------------------------
    void OnContainerColorChanged();
    std::string GetDataSourceList() const { return DataSourceList; }
    void SetDataSourceList(const std::string& value);
    std::string GetDataExprList() const { return DataExprList; }
    void SetDataExprList(const std::string& value);
    std::string GetDataTagList() const { return DataTagList; }
    void SetDataTagList(const std::string& value);
    std::string GetDataFieldEdit() const { return DataFieldEdit; }
    void SetDataFieldEdit(const std::string& value);
    std::string GetDataSourceEdit() const { return DataSourceEdit; }
    void SetDataSourceEdit(const std::string& value);

    std::int16_t GetStyle() const { return Style; }
    void SetStyle(std::int16_t value);
    bool GetSorted() const;
    void SetSorted(bool value);
    std::string GetListItems() const { return ListItems; }
    void SetListItems(const std::string& value);

    // The format properties the edit and list formats share are FormatProperties'; these four
    // change more than the setting.
    void SetFormatType(std::int16_t value);
    bool GetAllowPrompt() const { return formats.edit.settings.AllowPrompt; }
    void SetAllowPrompt(bool value);
    bool GetPromptIncluded() const { return formats.edit.settings.PromptIncluded; }
    void SetPromptIncluded(bool value);
    std::string GetPromptChar() const { return formats.edit.settings.PromptChar; }
    void SetPromptChar(const std::string& value);
    void SetMask(const std::string& value);
    bool GetAutoMonthFillin() const { return formats.edit.settings.AutoMonthFillin; }
    void SetAutoMonthFillin(bool value);
    std::int16_t GetDecimals() const { return formats.edit.settings.Decimals; }
    void SetDecimals(std::int16_t value);
    std::int32_t GetMaxLength() const { return formats.edit.settings.MaxLength; }
    void SetMaxLength(std::int32_t value);

    std::string GetTextProperty() const;
    void SetTextProperty(const std::string& value);
    // The value from the data side, in stored form.
    void SetValueFromData(const std::string& stored);
    std::int16_t GetSelStart() const;
    void SetSelStart(std::int16_t value);
    std::int16_t GetSelLength() const;
    void SetSelLength(std::int16_t value);
    std::string GetSelText() const;
    void SetSelText(const std::string& value);

    void AddItem(const std::string& item, std::int32_t index);
    void RemoveItem(std::int32_t index);
    void Clear();
    std::string GetList(std::int32_t index);
    void SetList(std::int32_t index, const std::string& value);
    std::int32_t GetListCount() const;
    void SetListCount(std::int32_t value);
    std::int32_t GetListIndex() const;
    void SetListIndex(std::int32_t value);
    bool ValidDate() const;

    // --- The edit portion's binding ---------------------------------------------------------
    void LinkEditPortion();
    void UnlinkEditPortion();
    bool ResolveEditField();
    void LoadEditValue();
    void WriteBack();
    static int EditNotification(void* control, int code, std::int32_t* data);
    // --- The list portion's binding ---------------------------------------------------------
    void LinkListPortion();
    void UnlinkListPortion();
    bool ResolveListExpression();
    void ListOpened();
    // The list portion just linked: an open source is taken and shown at once.
    void FollowOpenList();
    static int ListNotification(void* control, int code, std::int32_t* data);
    void RefillAround(std::int32_t record, SelectRecord select, ClearSelection clear);
    void ChooseListRecord(std::int32_t record);
    void TakeRowValue(std::int32_t row);
    // The row that shows the record found for the edit value, or -1.
    std::int32_t FollowValueInList();
    // A notification code of the combo window (CBN_*) that concerns the selection.
    void OnComboSelectionNotification(WORD code);
    void ConnectToMaster(std::int32_t masterLink, const std::string& dataSourceName);
    void UpdateScrollBar();

    // --- Navigation of the bound list (true: the message was consumed) ---------------------
    bool ListKeyDown(std::int16_t key);
    bool ListScroll(int code, int position);
    void ListButtonDown(int x, int y);
    void ListMouseMove(UINT buttons);
    void ListTimer();
    void ListCaptureTick();
    void ListResized();
    // The list value of the record the list data file stands on.
    std::string CurrentListValue(ListValueForm form);

    // The items ListItems holds, split into lines.
    void LoadListItems();

    // --- Windows and input ------------------------------------------------------------------
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* message) override;
    // The control edits the text itself through the edit format (a bound list or edit portion, or
    // a format); otherwise the system edit field does.
    bool IsManaged() const;
    LRESULT EditWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ListWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void TypeCharacter(char typed, int repeat);
    // The edit field lost the focus: a date the user left incomplete or invalid is reported
    // once (posted, so that the focus change completes first).
    // The check of a date left unwritten, or of one a new value replaced: whether the user was
    // asked, and chose to stay and correct it or to go on.
    control::LeaveAnswer CheckLeftDate();
    // A date the edit shows and the field does not hold, for the user to be told of at close.
    bool DescribeUnwrittenDate(std::string& report);
    void PostDateCheck();
    // A key-down of the edit field; true: the control consumed it.
    bool EditKeyDown(std::int16_t key, int repeat);
    // The control window's timers: the list's drag step and the check for the pointer leaving.
    static constexpr UINT_PTR AutoScrollTimerId = 1;
    static constexpr UINT_PTR LeaveCheckTimerId = 2;
    BOOL IsSubclassedControl() const override { return TRUE; }
    void OnToolTipChanged() override;
    // A release of the left button in the bound list: a drag step still waiting for its
    // timer completes now.
    void ListButtonUp();

protected:
    ~CDroskCtrl() override;

private:
    void ListNotify(int code, std::int32_t* data);
    void OnListRecordMoved(std::int32_t record);
    void EmptyList();
    void ClearListSelection();
    void SelectListRow(std::int32_t row);
    void ShowNoTagEntries();
    void DropRowRecords();
    // The rows as the row window places them: the combo's own list.
    std::string CurrentRowText() override { return CurrentListValue(ListValueForm::Row); }
    std::int32_t ShownRowCount() override;
    void RemoveAllRows() override { EmptyList(); }
    void InsertRow(std::int32_t row, const std::string& rowText) override;
    void BeginFill() override;
    void EndFill() override;
    void ShowNoEntries(foundation::NoEntries) override { ShowNoTagEntries(); }
    void SelectRow(std::int32_t row) override { SelectListRow(row); }
    // The rows that fit the list window; 0 when none do.
    std::int32_t MeasureListRows();
    void FindListWindow();
    void ResetInternalState();
    void EditNotify(int code, std::int32_t* data);
    // The bound field's width and decimals taken into the edit settings (MaxLength first, or
    // Decimals first); a refusal leaves the settings as they were.
    void TakeFieldShape(bool maxLengthFirst);
    void ApplyLoadedValue();
    void WriteText(const std::string& value);
    void ShowEditText(const std::string& text);
    void RefreshEditWindowFromFormat();
    std::string WindowText() const;
    void CopySharedSettingsToList();
    bool AllowedFormatChange() const;
    void RequireFormatChange() const override;
    void FormatSettingChanged() override { SetModifiedFlag(); }
    // A list item as the list stores it: the display form of a stored value when list
    // FormatStripping works in stored form.
    std::string PrepareListItem(const std::string& item);
    LRESULT SendCombo(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SubclassEditWindow();
    void ReleaseSubclasses();
    void EditSelection(int& start, int& end) const;
    LRESULT UnmanagedKey(UINT message, WPARAM wParam, LPARAM lParam);
    // After an edit: the value goes to the field and the list follows it.
    void EditValueChanged();
    // --- Typing safeguards ------------------------------------------------------------------
    // A Ctrl+letter chord, Esc or another control character that reached the edit field as a
    // character: never typed into the value; Ctrl+A selects all, Ctrl+Z undoes the last edit.
    void EditChord(unsigned char chord);
    // Inserts as much of `text` at the selection as the field can hold (MaxLength); false when
    // some of it had to be left out.
    bool InsertFitting(const std::string& text, int start, int end);
    // The edit's value before the last edit of the field (Ctrl+Z swaps the two); `typedAt` is
    // the caret a typed character went in at, -1 for every other edit.
    void RememberUndo(const format::CFormatter& before, int typedAt = -1);
    void UndoLastEdit();
    // The edit portion's data source is read-only: the edit is refused (a beep), and the first
    // refusal since the link says why. True when refused.
    bool RefuseEditOfReadOnlySource();
    bool EditSourceIsReadOnly() const;
    void ShowReadOnlyState();
    // A date is written to the field only once it is a valid date or blank.
    bool DateReadyToWrite() const;
    void FindEditWindow();
    void CreateToolTip();
    void AddListTool();
    void DestroyToolTip();
    // Hands a mouse message of `window` (the control window, the edit field or the list) to
    // the tooltip, its point in that window's client coordinates.
    void RelayToToolTip(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The leave check's tick: a pointer that has left the control window hides the tip.
    void CheckPointerLeft();
    void StopLeaveCheck();
    // The answer to a colour request: text in ForeColor on BackColor, a fresh brush of BackColor.
    LRESULT AnswerColourRequest(HDC dc);
    void ReleaseWindowResources();
    // The mouse table of the control window; false: the message is not one of its.
    bool ControlMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // --- Painting ---------------------------------------------------------------------------
    // The imitation's field height: the height of the alphabet in the selected font, plus 8.
    static int ImitationFieldHeight(HDC dc);
    // Run mode, first paint: a drop-down combo lower than nine list items plus its field is made
    // that high, so its dropped list is nine items high (eight whole rows within its border);
    // true when it was (the paint stops there).
    bool EnlargeForDroppedList(const CRect& bounds);
    void ShowTextAtDesignTime();
    void DrawImitation(CDC& dc, const CRect& bounds);
    void DrawFlatBorder(CDC& dc, const CRect& bounds);
    void PaintBelowSimpleList(CDC& dc, const CRect& bounds);

    // --- State ------------------------------------------------------------------------------
    // Persisted properties (the common ones are CVelkControl's; the format settings are the
    // formatters').
    std::string DataFieldEdit = foundation::NoneName;
    std::string DataSourceEdit = foundation::NoneName;
    std::string DataSourceList = foundation::NoneName;
    std::string DataExprList = foundation::NoneName;
    OLE_COLOR ContainerColor = 0x8000000F;
    std::int16_t Style = 0;
    bool sorted = false; // the stored value; Sorted reads FALSE while the list is bound
    std::string DataTagList = foundation::NaturalOrderName;
    std::string ListItems;
    std::string Text; // the value as the Text property last took it

    // The format settings: the edit text is shaped by `edit`, the list rows by `list`; the
    // shared format properties write both.
    struct Formats {
        format::CFormatter edit;
        format::CFormatter list;
    };
    Formats formats;

    // The edit portion: its binding to the field DataFieldEdit of DataSourceEdit, the value it
    // holds for the field, and the edit window.
    struct EditPortion {
        foundation::LinkHandle link = foundation::LinkHandle::None;
        std::int16_t fieldIndex = -1;
        bool ok = true; // the link and the field resolved (a usability flag)
        std::string lastFieldValue;
        bool writeBackActive = false; // a value read from the field is being applied
        bool inNotification = false; // a master notification for the edit portion is handled
        bool textRefreshPending = false; // a notification loaded a value the next paint shows
        // MaxLength as the form or a script set it; a bound edit portion holds the field's
        // width unless this is lower.
        std::int32_t maxLengthAsked = 256;
        format::CEditUndo undo; // the value before the last edit (Ctrl+Z)
        bool readOnlyReported = false;
        bool dateUnwritten = false; // the edit shows a date the field does not hold yet
        std::string abandonedDate; // such a date that a new value replaced before it was reported
        std::string reportedDate;  // the invalid date the user was last told about on leaving
        bool dateCheckRunning = false;
        bool leaveCheckPending = false; // the focus left with such a date; the check is to come
        HWND window = nullptr; // the edit field; none for a drop-down list
        WNDPROC procedure = nullptr; // the edit field's procedure before the subclass
        bool firstFocus = true; // the edit field has not had the focus yet
    };
    EditPortion editPortion;

    // The list portion: its binding to DataExprList of DataSourceList in DataTagList order, the
    // bound rows, and the list window.
    struct ListPortion : foundation::BoundList {
        using BoundList::BoundList;
        bool linkTried = false;
        bool rowsSized = false;        // the row count was measured from the list window
        bool outsideClick = false;     // the last press in the list window fell outside its rows
        bool thumbTracking = false;    // a thumb position is applied: the position follows the first row
        foundation::DragStep dragStep; // a step above or below the list while the button is held
        bool shiftDown = false;
        bool ctrlDown = false;
        bool ownScrollBar = false;   // the window was made with the list's own scroll bar (unbound)
        HWND window = nullptr;       // the list window, once found
        WNDPROC procedure = nullptr; // the list window's procedure before the subclass
        bool notHooked = true;       // the list window has not asked for its colours yet
    };
    ListPortion listPortion {*this};

    // The control window: its paints, its input and the tooltip that lives with it.
    struct ControlWindow {
        bool firstPaintDone = false;
        bool sizeCheckPending = true; // the first run-mode paint may still enlarge a drop-down combo
        bool inKeyHandling = false;
        // Each window creation makes the tooltip with the tool over the window (and, for a
        // simple combo, a second one over its list); tooltipPending holds until then.
        CToolTipCtrl* tooltip = nullptr;
        bool tooltipPending = true;
        HBRUSH colourBrush = nullptr; // answers the last colour request; replaced by the next
        UINT doubleClickRelease = 0; // the button-up message that ends a double click, or 0
        bool leaveCheckRunning = false; // the timer that notices the pointer leaving runs
        int leaveCheckQuietTicks = 0; // its ticks since the pointer last moved over the control
    };
    ControlWindow controlWindow;

    foundation::RecordAccess access;
    bool* const usabilityFlags[2] = {&editPortion.ok, &listPortion.ok};
};

// The module (its live controls let a child window find its control) and the combo whose
// property pages are open (its module's PagesControl).
foundation::CVelkControlModule& DroskModule();
const com::TypeLibrary& DroskTypeLibrary();
CDroskCtrl* ActiveControl();

} // namespace velk::drosk
