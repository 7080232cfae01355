// The Formatting and Numeric Formatting pages of the combo and the list.

#include "format/FormatPages.h"

#include <algorithm>

#include "format/NumericPreview.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/Static.h"
#include "platform/win/DialogManager.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"

namespace velk::format {

using namespace velk::win;
using namespace control;

namespace {

// Lays out the property pages for formatting settings and keeps the two pages of a frame in step
// through the FormatPagesModule they share. On opening, a page fills its boxes, loads the
// properties and calls BeginSynchronisation; its next drawing then runs Synchronise, which posts a
// click to the button of the type in force. OnCommand takes that click without marking a change,
// whereas a user's click is noted in chosenFormatType for the other page. Both kinds end in
// FormatTypeClicked, which enables the controls that suit the type and refreshes the Mask box or
// the number previews.
constexpr DWORD DropDownListStyle = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT;
constexpr DWORD DropDownComboStyle = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL;

// The Mask box sorts its items, so row 0, which a change of type selects, is the first in sort
// order and not necessarily the first listed here.
constexpr const char* SuggestedDatePictures[] = {"CCYY/MM/DD", "YY/MM/DD", "CCYY/MMM/DD", "CCYY/MMMMMMMMM/DD"};
constexpr const char* SuggestedMasks[] = {"(999) 999-9999", "999-9999", "A9A-9A9"};

// All four dialogs: 250 by 110 dialog units in 8-point "MS Sans Serif".
DialogTemplate PageFrame()
{
    DialogTemplate page;
    page.width = 250;
    page.height = 110;
    page.fontFace = "MS Sans Serif";
    page.pointSize = 8;
    return page;
}

// The four button ids have to be consecutive and in the order of the FormatType numbers, because
// the pages turn an id into a type by subtracting IDC_FORMAT_NONE. WS_GROUP on the first button
// alone makes the four one radio group. The x and width arguments move only the frame; the buttons
// stay at 5.
void AddFormatTypeGroup(DialogTemplate& page, int x, int width)
{
    page.Add(GroupBox("Format Type", IDC_STATIC, x, 0, width, 55));
    page.Add(AutoRadioButton("None", IDC_FORMAT_NONE, 5, 10, 45, 10, WS_GROUP | WS_TABSTOP));
    page.Add(AutoRadioButton("Date", IDC_FORMAT_DATE, 5, 20, 45, 10));
    page.Add(AutoRadioButton("Masked", IDC_FORMAT_MASKED, 5, 30, 45, 10));
    page.Add(AutoRadioButton("Numeric", IDC_FORMAT_NUMERIC, 5, 40, 45, 10));
}

void AddItems(HWND dialog, int id, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        ::SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

// A quick second press can arrive as BN_DOUBLECLICKED in place of BN_CLICKED, so both count as a
// click.
bool IsClick(WORD code) { return code == BN_CLICKED || code == BN_DOUBLECLICKED; }

bool IsFormatTypeButton(int id) { return id >= IDC_FORMAT_NONE && id <= IDC_FORMAT_NUMERIC; }

// The creator holds references to the module and the pages, so both must outlive it. A page
// receives its module before anyone else sees it, and the IUnknown obtained from QueryInterface
// holds a reference of its own, which keeps the page alive when the local pointer goes out of
// scope.
template<typename Page>
COleObjectFactory::Creator CreatorOf(COleControlModule& module, FormatPagesModule& pages)
{
    return [&module, &pages]() -> ComPtr<IUnknown> {
        ComPtr<Page> page = com::MakeComObject<Page>(pages);
        page->AttachPagesModule(module);
        ComPtr<IUnknown> unknown;
        page->QueryInterface(com::IID_IUnknown, unknown.ReceiveVoid());
        return unknown;
    };
}

} // namespace

// --- Dialogs ------------------------------------------------------------------------------------

DialogTemplate ComboFormattingTemplate()
{
    DialogTemplate page = PageFrame();
    AddFormatTypeGroup(page, 0, 55);
    page.Add(GroupBox("Prompt", IDC_PROMPT_GROUP, 55, 0, 70, 55));
    page.Add(AutoCheckBox("Allow Prompt", IDC_ALLOWPROMPT, 58, 10, 59, 8));
    page.Add(AutoCheckBox("Prompt Included", IDC_PROMPTINCLUDED, 58, 22, 65, 10));
    page.Add(LText("Prompt Char:", IDC_PROMPTCHAR_LABEL, 60, 35, 44, 8));
    page.Add(EditText(IDC_PROMPTCHAR, 105, 35, 15, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(GroupBox("Formatting Characters", IDC_FORMATCHARS_GROUP, 125, 0, 125, 85));
    // The id 208 must equal helpTextId in ComboFormatPages, since FormatTypeClicked fills this
    // text through that field. SS_NOPREFIX shows an "&" in the help as a character instead of
    // underlining the next one.
    page.Add(LText("", 208, 129, 9, 117, 73, WS_GROUP | SS_NOPREFIX));
    page.Add(LText("Case:", IDC_CASE_LABEL, 0, 60, 25, 8));
    // The height of a drop-down box includes its open list. From 70, these 60 units reach past the
    // page's height of 110, but only the dropped list uses that space.
    page.Add(ComboBoxItem(IDC_CASE, 0, 70, 60, 60, DropDownListStyle));
    page.Add(LText("Format Stripping:", IDC_STATIC, 65, 60, 60, 8));
    page.Add(ComboBoxItem(IDC_FORMATSTRIPPING, 65, 70, 55, 65, DropDownListStyle));
    page.Add(LText("Mask:", IDC_MASK_LABEL, 0, 90, 20, 9));
    page.Add(ComboBoxItem(IDC_MASK, 25, 90, 95, 52, DropDownComboStyle));
    page.Add(AutoCheckBox("Auto Month Fill In", IDC_AUTOMONTHFILLIN, 127, 86, 70, 10));
    page.Add(LText("Default Date:", IDC_DEFAULTDATE_LABEL, 127, 98, 43, 8));
    page.Add(EditText(IDC_DEFAULTDATE, 173, 96, 69, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    return page;
}

DialogTemplate ListFormattingTemplate()
{
    DialogTemplate page = PageFrame();
    AddFormatTypeGroup(page, 1, 52);
    page.Add(LText("Case:", IDC_CASE_LABEL, 60, 0, 25, 8));
    page.Add(ComboBoxItem(IDC_CASE, 60, 10, 60, 50, DropDownListStyle));
    page.Add(LText("Format Stripping:", IDC_STRIPPING_LABEL, 60, 31, 60, 8));
    page.Add(ComboBoxItem(IDC_FORMATSTRIPPING, 59, 42, 61, 55, DropDownListStyle));
    page.Add(LText("Mask:", IDC_MASK_LABEL, 3, 68, 20, 9));
    page.Add(ComboBoxItem(IDC_MASK, 26, 66, 95, 65, DropDownComboStyle));
    page.Add(GroupBox("Formatting Characters", IDC_FORMATCHARS_GROUP, 125, 0, 122, 85));
    // As wide as the combo's help text, so that the longest row of the mask characters stays on
    // one line inside the group.
    page.Add(LText("", 243, 128, 9, 117, 71, WS_GROUP | SS_NOPREFIX));
    page.Add(LText("Default Date:", IDC_DEFAULTDATE_LABEL, 3, 90, 45, 8));
    page.Add(EditText(IDC_DEFAULTDATE, 52, 88, 69, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    return page;
}

DialogTemplate NumericTemplate()
{
    DialogTemplate page = PageFrame();
    AddFormatTypeGroup(page, 0, 55);
    page.Add(GroupBox("Decimals", IDC_DECIMALS_GROUP, 60, 0, 90, 30));
    page.Add(EditText(IDC_DECIMALS, 65, 10, 29, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(PushButton("", IDC_DECIMALS_UP, 95, 10, 11, 6, 0));
    page.Add(PushButton("", IDC_DECIMALS_DOWN, 95, 16, 11, 6, 0));
    page.Add(RText("Char:", IDC_DECIMALCHAR_LABEL, 110, 15, 20, 8));
    page.Add(EditText(IDC_DECIMALCHAR, 130, 10, 15, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(GroupBox("Thousand Separator", IDC_SEPARATOR_GROUP, 155, 0, 90, 30));
    page.Add(AutoCheckBox("Enabled", IDC_THOUSEPARATORENABLED, 160, 15, 40, 8));
    page.Add(RText("Char:", IDC_THOUSEPARATORCHAR_LABEL, 200, 15, 24, 8));
    page.Add(EditText(IDC_THOUSEPARATORCHAR, 225, 10, 15, 12, WS_TABSTOP | ES_AUTOHSCROLL));
    page.Add(RText("Positive Leader:", IDC_POSITIVELEADER_LABEL, 0, 65, 55, 10));
    page.Add(ComboBoxItem(IDC_POSITIVELEADER, 60, 65, 25, 48, DropDownComboStyle));
    page.Add(Control("", IDC_STATIC, "Static", SS_BLACKFRAME | WS_VISIBLE, 90, 60, 70, 15));
    // A leader may be "&": the previews show it as it is.
    page.Add(LText("+1,345.7890", IDC_POSITIVE_PREVIEW, 93, 66, 64, 8, WS_GROUP | SS_NOPREFIX));
    page.Add(ComboBoxItem(IDC_POSITIVETRAILER, 165, 65, 25, 57, DropDownComboStyle));
    page.Add(LText("Positive Trailer", IDC_POSITIVETRAILER_LABEL, 195, 65, 55, 8));
    page.Add(RText("Negative Leader:", IDC_NEGATIVELEADER_LABEL, 0, 85, 57, 8));
    page.Add(ComboBoxItem(IDC_NEGATIVELEADER, 60, 85, 25, 47, DropDownComboStyle));
    page.Add(LText("-1,345.7890", IDC_NEGATIVE_PREVIEW, 93, 86, 65, 8, WS_GROUP | SS_NOPREFIX));
    page.Add(Control("", IDC_STATIC, "Static", SS_BLACKFRAME | WS_VISIBLE, 90, 80, 70, 17));
    page.Add(ComboBoxItem(IDC_NEGATIVETRAILER, 165, 85, 25, 47, DropDownComboStyle));
    page.Add(LText("Negative Trailer", IDC_NEGATIVETRAILER_LABEL, 195, 85, 55, 10));
    return page;
}

FormatPagesModule ComboFormatPages(com::IDispatch* (*activeControl)())
{
    FormatPagesModule pages;
    pages.formattingTemplate = ComboFormattingTemplate();
    pages.numericTemplate = NumericTemplate();
    pages.helpTextId = 208;
    pages.datePicturesHelpId = 110;
    pages.maskCharactersHelpId = 111;
    pages.activeControl = activeControl;
    return pages;
}

FormatPagesModule ListFormatPages(com::IDispatch* (*activeControl)())
{
    FormatPagesModule pages;
    pages.formattingTemplate = ListFormattingTemplate();
    pages.numericTemplate = NumericTemplate();
    // Must stay equal to the id of the empty help text in ListFormattingTemplate. The combo's
    // pages use 208 for the same purpose, which is why the id travels with the module instead of
    // being a constant of the page.
    pages.helpTextId = 243;
    pages.datePicturesHelpId = 106;
    pages.maskCharactersHelpId = 107;
    // With this set, the preview also follows CBN_EDITUPDATE of the Negative Leader box, which
    // comes before the altered text is drawn, and not only CBN_EDITCHANGE, which comes after.
    pages.refreshOnNegativeLeaderUpdate = true;
    pages.activeControl = activeControl;
    return pages;
}

COleObjectFactory::Creator FormattingPageCreator(COleControlModule& module, FormatPagesModule& pages)
{
    return CreatorOf<CFormattingPropPage>(module, pages);
}

COleObjectFactory::Creator NumericPageCreator(COleControlModule& module, FormatPagesModule& pages)
{
    return CreatorOf<CNumericPropPage>(module, pages);
}

// --- Both pages ---------------------------------------------------------------------------------

CFormatPropPageBase::CFormatPropPageBase(FormatPagesModule& formatPages, const DialogTemplate& dialogTemplate,
                                         UINT captionString, FormatPage page)
    : COlePropertyPage(dialogTemplate, captionString), pages(formatPages), self(page)
{
}

void CFormatPropPageBase::AttachPagesModule(COleControlModule& pagesModule)
{
    AttachModule(pagesModule);
    owner = &pagesModule;
}

// Discards the type chosen during an earlier opening: -1 makes Synchronise read FormatType from
// the control. When both pages open, the one initialised last stays named in radioInitPending, and
// the other relies on its own cleared synchronised flag.
void CFormatPropPageBase::BeginSynchronisation()
{
    pages.radioInitPending = self;
    pages.chosenFormatType = -1;
    synchronised = false;
}

com::IDispatch* CFormatPropPageBase::ActiveControl() const
{
    return pages.activeControl ? pages.activeControl() : nullptr;
}

// Puts the mask into the control at once, without waiting for Apply. If the present value cannot
// be read or converted to text, the comparison is skipped and the write goes ahead.
void CFormatPropPageBase::WriteActiveMask(const std::string& mask)
{
    com::IDispatch* active = ActiveControl();
    if (active == nullptr)
        return;
    // Opening the pages of a control without a mask leaves it untouched (and unmodified).
    Variant shown;
    Variant text;
    if (GetProperty(active, "Mask", shown) && com::SUCCEEDED(shown.ChangeType(com::VT_BSTR, text))
        && text.GetString() == mask)
        return;
    // A control that refuses the mask now refuses it again on Apply, where the page says so.
    PutProperty(active, "Mask", Variant(mask), nullptr);
}

// Ids that the dialog lacks are passed over, so one list of ids serves both layouts: the list's
// Formatting page has no prompt controls and no Auto Month Fill In box, for example.
void CFormatPropPageBase::EnableControls(std::initializer_list<int> ids, bool enable)
{
    for (int id : ids)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(control, enable ? TRUE : FALSE);
}

void CFormatPropPageBase::SetText(int id, const std::string& text)
{
    if (::GetDlgItem(m_hWnd, id) != nullptr)
        SetDlgItemText(id, text.c_str());
}

// Every page of the frame is made when the frame opens, so a page cannot count on being the one
// that named itself last: its first drawing always synchronises, later ones when the other page
// named it.
HBRUSH CFormatPropPageBase::OnCtlColor(CDC* dc, CWnd* window, UINT controlType)
{
    HBRUSH brush = COlePropertyPage::OnCtlColor(dc, window, controlType);
    // A request for colours means that the page is being drawn, which is how it notices that the
    // user has turned to it. Requests that come before OnInitDialog has filled the boxes are held
    // off by ready.
    if (ready && (!synchronised || pages.radioInitPending == self))
        Synchronise();
    return brush;
}

void CFormatPropPageBase::Synchronise()
{
    // Set first: the unchecked buttons repaint and ask for their colours again.
    synchronised = true;
    // Hands the turn to the other page. If the user clicks Date on Formatting and then turns to
    // Numeric, Numeric's drawing selects Date there and names Formatting in its turn, so each
    // switch between the pages brings the buttons up to date.
    pages.radioInitPending = self == FormatPage::Formatting ? FormatPage::Numeric : FormatPage::Formatting;
    for (int id = IDC_FORMAT_NONE; id <= IDC_FORMAT_NUMERIC; ++id)
        ::SendDlgItemMessage(m_hWnd, id, BM_SETCHECK, BST_UNCHECKED, 0);
    // A choice clicked on either page goes before the control's own FormatType, which may still
    // hold the old type. Without a choice and without a readable property the method returns with
    // all four buttons unchecked.
    int type = pages.chosenFormatType;
    if (type < 0) {
        com::IDispatch* active = ActiveControl();
        Variant value;
        Variant converted;
        if (active == nullptr || !GetProperty(active, "FormatType", value)
            || com::FAILED(value.ChangeType(com::VT_I4, converted)))
            return;
        std::int32_t stored = converted.GetI4();
        // A stored number outside the list shows as None, as CFormatter formats it: 2 selects
        // Masked, while 7 or -1 selects None.
        type = stored >= 1 && stored <= 3 ? stored : 0;
    }
    // Noted before the click is posted, so that OnCommand can tell this click from the user's.
    // Posting instead of sending lets the current drawing finish first, since Synchronise runs
    // inside a request for colours.
    synchronisingButton = IDC_FORMAT_NONE + type;
    ::PostMessage(::GetDlgItem(m_hWnd, synchronisingButton), BM_CLICK, 0, 0);
}

// Commands take one of three ways: anything but a click on a type button goes to ControlCommand
// once the page is ready, the click that Synchronise posted only shows the type, and a user's
// click also records it. In each case the base class handles the command first.
BOOL CFormatPropPageBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (!IsFormatTypeButton(id) || !IsClick(code)) {
        BOOL handled = COlePropertyPage::OnCommand(wParam, lParam);
        if (ready)
            ControlCommand(id, code);
        return handled;
    }
    if (id == synchronisingButton && code == BN_CLICKED) {
        // The synchronisation's own click shows the type in force; it is not the user's change.
        synchronisingButton = 0;
        BOOL handled = FALSE;
        RunWithoutChanges([&] {
            handled = COlePropertyPage::OnCommand(wParam, lParam);
            FormatTypeClicked(id - IDC_FORMAT_NONE);
        });
        return handled;
    }
    BOOL handled = COlePropertyPage::OnCommand(wParam, lParam);
    // The subtraction gives 0 to 3, the FormatType number; the Masked button gives 2. The result
    // is kept in the shared pages, so that the other page shows this type when it next
    // synchronises, even if the control has not received it yet.
    pages.chosenFormatType = id - IDC_FORMAT_NONE;
    FormatTypeClicked(id - IDC_FORMAT_NONE);
    return handled;
}

// --- Formatting ---------------------------------------------------------------------------------

CFormattingPropPage::CFormattingPropPage(FormatPagesModule& formatPages)
    : CFormatPropPageBase(formatPages, formatPages.formattingTemplate, formatPages.formattingCaption,
                          FormatPage::Formatting)
{
}

// Tells the two layouts apart at run time. Exchanging data with a control that is not on the
// dialog would fail, so DoDataExchange asks here before it touches a control that the list's page
// lacks.
bool CFormattingPropPage::Has(int id) const { return ::GetDlgItem(m_hWnd, id) != nullptr; }

// Without an attached module or a string of that id the result is empty, which leaves the help
// area blank.
std::string CFormattingPropPage::HelpText(UINT id) const
{
    if (owner)
        if (std::optional<std::string> text = owner->LoadString(id))
            return *text;
    return {};
}

BOOL CFormattingPropPage::OnInitDialog()
{
    // The boxes sort their items and exchange the row number as the property value, so the leading
    // digit keeps row and value equal. Without it, "Lowercase" would sort before "Uppercase" and
    // take row 1, the value of Case::Upper. The items go in before the base class's OnInitDialog,
    // which loads the properties and can only select rows that exist.
    AddItems(m_hWnd, IDC_CASE, {"0 - Both", "1 - Uppercase", "2 - Lowercase"});
    AddItems(m_hWnd, IDC_FORMATSTRIPPING, {"0 - None", "1 - DataFile", "2 - Text", "3 - Both"});
    ready = true;
    BOOL result = COlePropertyPage::OnInitDialog();
    BeginSynchronisation();
    Variant value;
    Variant converted;
    // Remembers the type to which the loaded Mask belongs. The first synchronising click for that
    // type then finds shownFormatType equal and keeps the Mask, where it would otherwise put the
    // first suggestion in its place and write that to the control.
    if (com::IDispatch* active = ActiveControl())
        if (GetProperty(active, "FormatType", value) && com::SUCCEEDED(value.ChangeType(com::VT_I4, converted)))
            shownFormatType = converted.GetI4();
    return result;
}

// Each DDP_ call ties a property to the DDX_ call after it through the same variable, so the pair
// must stay together and in this order. A DDV_ check has to follow directly on the DDX_ of its
// control, because a failed check returns the user to the control exchanged last.
void CFormattingPropPage::DoDataExchange(CDataExchange* pDX)
{
    if (Has(IDC_ALLOWPROMPT)) {
        DDP_Check(pDX, IDC_ALLOWPROMPT, allowPrompt, "AllowPrompt");
        DDX_Check(pDX, IDC_ALLOWPROMPT, allowPrompt);
    }
    if (Has(IDC_AUTOMONTHFILLIN)) {
        DDP_Check(pDX, IDC_AUTOMONTHFILLIN, autoMonthFillin, "AutoMonthFillin");
        DDX_Check(pDX, IDC_AUTOMONTHFILLIN, autoMonthFillin);
    }
    DDP_CBIndex(pDX, IDC_CASE, caseIndex, "Case");
    DDX_CBIndex(pDX, IDC_CASE, caseIndex);
    DDP_CBIndex(pDX, IDC_FORMATSTRIPPING, formatStripping, "FormatStripping");
    DDX_CBIndex(pDX, IDC_FORMATSTRIPPING, formatStripping);
    DDP_Radio(pDX, IDC_FORMAT_NONE, formatType, "FormatType");
    DDX_Radio(pDX, IDC_FORMAT_NONE, formatType);
    DDP_CBString(pDX, IDC_MASK, mask, "Mask");
    DDX_CBString(pDX, IDC_MASK, mask);
    if (Has(IDC_PROMPTCHAR)) {
        DDP_Text(pDX, IDC_PROMPTCHAR, promptChar, "PromptChar");
        DDX_Text(pDX, IDC_PROMPTCHAR, promptChar);
        DDV_MaxChars(pDX, promptChar, 1);
    }
    if (Has(IDC_PROMPTINCLUDED)) {
        DDP_Check(pDX, IDC_PROMPTINCLUDED, promptIncluded, "PromptIncluded");
        DDX_Check(pDX, IDC_PROMPTINCLUDED, promptIncluded);
    }
    DDP_Text(pDX, IDC_DEFAULTDATE, defaultDate, "DefaultDate");
    DDX_Text(pDX, IDC_DEFAULTDATE, defaultDate);
}

// Date enables the prompt, case, mask, stripping, month fill-in and default date controls. Masked
// differs in having Prompt Included but neither month fill-in nor default date. Numeric leaves
// only the stripping box enabled, and None disables them all.
void CFormattingPropPage::FormatTypeClicked(int type)
{
    const bool date = type == FormatType::Date;
    const bool masked = type == FormatType::Masked;
    EnableControls({IDC_PROMPTINCLUDED}, masked);
    EnableControls({IDC_AUTOMONTHFILLIN}, date);
    EnableControls({IDC_ALLOWPROMPT, IDC_PROMPT_GROUP, IDC_PROMPTCHAR_LABEL, IDC_PROMPTCHAR}, date || masked);
    EnableControls({IDC_CASE, IDC_CASE_LABEL, IDC_MASK_LABEL, IDC_MASK, IDC_FORMATCHARS_GROUP}, date || masked);
    EnableControls({IDC_FORMATSTRIPPING, IDC_STRIPPING_LABEL}, type != FormatType::None);
    EnableControls({IDC_DEFAULTDATE, IDC_DEFAULTDATE_LABEL}, date);

    HWND maskBox = ::GetDlgItem(m_hWnd, IDC_MASK);
    // The Mask box's new list and text are the type's, not a choice the user made in the box.
    RunWithoutChanges([&] {
        if (!date && !masked) {
            SetText(pages.helpTextId, "");
            ::SendMessage(maskBox, CB_RESETCONTENT, 0, 0);
            // None and Numeric use no mask, so the control's is emptied too. As shownFormatType
            // changes with it, going from Date to Numeric and back to Date on this page offers the
            // first suggested picture, not the text that was there before.
            WriteActiveMask("");
            shownFormatType = type;
            return;
        }
        SetText(pages.helpTextId, HelpText(date ? pages.datePicturesHelpId : pages.maskCharactersHelpId));
        // The box keeps what it shows when its type is shown again: the loaded Mask when the
        // page opens, or what the user typed or chose since.
        const std::string shown = GetDlgItemText(IDC_MASK);
        ::SendMessage(maskBox, CB_RESETCONTENT, 0, 0);
        if (date)
            for (const char* picture : SuggestedDatePictures)
                ::SendMessage(maskBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(picture));
        else
            for (const char* each : SuggestedMasks)
                ::SendMessage(maskBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(each));
        // CB_RESETCONTENT has emptied the field along with the list, so the text read beforehand
        // is put back. A mask that is not among the suggestions, such as "99/99", finds no row and
        // is set as text only. The text is set after the selection because the search ignores
        // case: "ccyy/mm/dd" selects "CCYY/MM/DD" but keeps the user's spelling.
        if (shownFormatType == type) {
            LRESULT row = ::SendMessage(maskBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(shown.c_str()));
            if (row >= 0)
                ::SendMessage(maskBox, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
            ::SetWindowText(maskBox, shown.c_str());
        } else {
            ::SendMessage(maskBox, CB_SETCURSEL, 0, 0);
            WriteActiveMask(widgets::ComboItemText(maskBox, 0));
        }
        // Updated last, since the comparison above needs the type that was shown before this
        // click.
        shownFormatType = type;
    });
}

// --- Numeric ------------------------------------------------------------------------------------

CNumericPropPage::CNumericPropPage(FormatPagesModule& formatPages)
    : CFormatPropPageBase(formatPages, formatPages.numericTemplate, formatPages.numericCaption, FormatPage::Numeric)
{
}

BOOL CNumericPropPage::OnInitDialog()
{
    // These boxes accept typed text as well, so the items are only suggestions. The empty item
    // stands for no leader or trailer, while the first Negative Leader item is a blank, which is a
    // character of its own.
    AddItems(m_hWnd, IDC_POSITIVELEADER, {"", "+", "("});
    AddItems(m_hWnd, IDC_POSITIVETRAILER, {"", ")"});
    AddItems(m_hWnd, IDC_NEGATIVELEADER, {" ", "-", "[", "<"});
    AddItems(m_hWnd, IDC_NEGATIVETRAILER, {"", "]", ">"});
    ready = true;
    BOOL result = COlePropertyPage::OnInitDialog();
    BeginSynchronisation();
    // Replaces the sample numbers of the template with previews built from the loaded settings,
    // before the posted click arrives.
    RefreshPreview();
    return result;
}

void CNumericPropPage::DoDataExchange(CDataExchange* pDX)
{
    // FormatType first: the control's setter adjusts settings that the others then override.
    DDP_Radio(pDX, IDC_FORMAT_NONE, formatType, "FormatType");
    DDX_Radio(pDX, IDC_FORMAT_NONE, formatType);
    DDP_Text(pDX, IDC_DECIMALCHAR, decimalChar, "DecimalChar");
    DDX_Text(pDX, IDC_DECIMALCHAR, decimalChar);
    DDV_MaxChars(pDX, decimalChar, 1);
    DDP_Text(pDX, IDC_DECIMALS, decimals, "Decimals");
    DDX_Text(pDX, IDC_DECIMALS, decimals);
    // The same range of 0 to 10 that StepDecimals keeps to and that CFormatter states for
    // Decimals; a typed 12 is refused when the page is saved.
    DDV_MinMaxInt(pDX, decimals, 0, 10);
    DDP_CBString(pDX, IDC_NEGATIVELEADER, negativeLeader, "NegativeLeader");
    DDX_CBString(pDX, IDC_NEGATIVELEADER, negativeLeader);
    DDP_CBString(pDX, IDC_NEGATIVETRAILER, negativeTrailer, "NegativeTrailer");
    DDX_CBString(pDX, IDC_NEGATIVETRAILER, negativeTrailer);
    DDP_CBString(pDX, IDC_POSITIVELEADER, positiveLeader, "PositiveLeader");
    DDX_CBString(pDX, IDC_POSITIVELEADER, positiveLeader);
    DDP_CBString(pDX, IDC_POSITIVETRAILER, positiveTrailer, "PositiveTrailer");
    DDX_CBString(pDX, IDC_POSITIVETRAILER, positiveTrailer);
    DDP_Text(pDX, IDC_THOUSEPARATORCHAR, thouSeparatorChar, "ThouSeparatorChar");
    DDX_Text(pDX, IDC_THOUSEPARATORCHAR, thouSeparatorChar);
    DDV_MaxChars(pDX, thouSeparatorChar, 1);
    DDP_Check(pDX, IDC_THOUSEPARATORENABLED, thouSeparatorEnabled, "ThouSeparatorEnabled");
    DDX_Check(pDX, IDC_THOUSEPARATORENABLED, thouSeparatorEnabled);
}

void CNumericPropPage::FormatTypeClicked(int type)
{
    const bool numeric = type == FormatType::Numeric;
    EnableControls({IDC_POSITIVE_PREVIEW, IDC_DECIMALS, IDC_DECIMALS_UP, IDC_DECIMALS_DOWN, IDC_DECIMALCHAR,
                    IDC_THOUSEPARATORENABLED, IDC_THOUSEPARATORCHAR, IDC_NEGATIVE_PREVIEW, IDC_POSITIVELEADER,
                    IDC_POSITIVETRAILER, IDC_NEGATIVELEADER, IDC_NEGATIVETRAILER, IDC_DECIMALS_GROUP,
                    IDC_SEPARATOR_GROUP, IDC_POSITIVELEADER_LABEL, IDC_POSITIVETRAILER_LABEL, IDC_NEGATIVELEADER_LABEL,
                    IDC_NEGATIVETRAILER_LABEL, IDC_DECIMALCHAR_LABEL, IDC_THOUSEPARATORCHAR_LABEL},
                   numeric);
    RefreshPreview();
}

void CNumericPropPage::ControlCommand(int id, WORD code)
{
    switch (id) {
    case IDC_DECIMALS_UP:
    case IDC_DECIMALS_DOWN:
        // No refresh is needed here: StepDecimals sets the edit's text, and the EN_CHANGE that
        // follows comes back through this method and redraws the previews.
        if (IsClick(code))
            StepDecimals(id == IDC_DECIMALS_UP ? 1 : -1);
        return;
    case IDC_DECIMALS:
    case IDC_DECIMALCHAR:
    case IDC_THOUSEPARATORCHAR:
        if (code == EN_CHANGE)
            RefreshPreview();
        return;
    case IDC_THOUSEPARATORENABLED:
        if (IsClick(code))
            RefreshPreview();
        return;
    case IDC_NEGATIVELEADER:
    case IDC_POSITIVELEADER:
    case IDC_NEGATIVETRAILER:
    case IDC_POSITIVETRAILER: {
        if (code == CBN_SELCHANGE) {
            // Names the box for the one refresh that follows, so that LeaderText takes the chosen
            // row for it and the field's text for the other three.
            pages.changedLeaderBox = id == IDC_NEGATIVELEADER    ? LeaderBox::NegativeLeader
                                     : id == IDC_POSITIVELEADER  ? LeaderBox::PositiveLeader
                                     : id == IDC_NEGATIVETRAILER ? LeaderBox::NegativeTrailer
                                                                 : LeaderBox::PositiveTrailer;
            RefreshPreview();
        } else if (code == CBN_EDITCHANGE
                   || (code == CBN_EDITUPDATE && id == IDC_NEGATIVELEADER && pages.refreshOnNegativeLeaderUpdate)) {
            RefreshPreview();
        }
        return;
    }
    default:
        return;
    }
}

// The edit's text as an integer (0 when it is none), one step on, kept within the range the
// page accepts.
void CNumericPropPage::StepDecimals(int step)
{
    BOOL translated = FALSE;
    int value = static_cast<int>(GetDlgItemInt(IDC_DECIMALS, &translated, TRUE));
    if (!translated)
        value = 0;
    // Clamping after the step makes the ends hold: 10 stays 10 on the way up and 0 stays 0 on the
    // way down. A typed 15 becomes 10 on a step down, and text that is no number counts as 0, so a
    // step up gives 1.
    value = std::clamp(value + step, 0, 10);
    SetDlgItemText(IDC_DECIMALS, std::to_string(value).c_str());
    // Pressing an arrow moves the focus to its button; this gives it back to the edit, so that the
    // user can go on typing there.
    if (HWND edit = ::GetDlgItem(m_hWnd, IDC_DECIMALS))
        ::SetFocus(edit);
}

// A box whose selection just changed still shows its old text in its field: the chosen item
// is what the preview takes.
std::string CNumericPropPage::LeaderText(int id, LeaderBox box) const
{
    HWND combo = ::GetDlgItem(m_hWnd, id);
    if (pages.changedLeaderBox == box) {
        LRESULT row = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
        // With no row selected the method falls through to the field's text.
        if (row >= 0)
            return widgets::ComboItemText(combo, row);
    }
    return GetDlgItemText(id);
}

void CNumericPropPage::RefreshPreview()
{
    // Setting up the dialog can raise change notices before the boxes have their items; nothing is
    // previewed until then.
    if (!ready)
        return;
    NumericPreviewInput input;
    input.decimals = GetDlgItemText(IDC_DECIMALS);
    input.decimalChar = GetDlgItemText(IDC_DECIMALCHAR);
    input.thouSeparatorEnabled = IsDlgButtonChecked(IDC_THOUSEPARATORENABLED) == BST_CHECKED;
    // With the separator disabled its character is not passed on, even though the edit may still
    // show one.
    if (input.thouSeparatorEnabled)
        input.thouSeparatorChar = GetDlgItemText(IDC_THOUSEPARATORCHAR);
    input.positiveLeader = LeaderText(IDC_POSITIVELEADER, LeaderBox::PositiveLeader);
    input.positiveTrailer = LeaderText(IDC_POSITIVETRAILER, LeaderBox::PositiveTrailer);
    input.negativeLeader = LeaderText(IDC_NEGATIVELEADER, LeaderBox::NegativeLeader);
    input.negativeTrailer = LeaderText(IDC_NEGATIVETRAILER, LeaderBox::NegativeTrailer);
    // Cleared only after all four boxes have been read. If the name stayed, text typed later into
    // the same box would be ignored in favour of the row chosen earlier.
    pages.changedLeaderBox = LeaderBox::None;
    NumericPreviewText preview = NumericPreview(pages.previewFormatter, input);
    SetText(IDC_POSITIVE_PREVIEW, preview.positive);
    SetText(IDC_NEGATIVE_PREVIEW, preview.negative);
}

} // namespace velk::format
