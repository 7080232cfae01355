#pragma once

// The Formatting and Numeric Formatting property pages, written once for the two controls that
// format their values (the combo and the list). What differs between the controls travels in a
// FormatPagesModule that each control module owns: its two dialogs (a control a dialog lacks
// has no behaviour on that page), the string ids of its help texts, and the control whose
// pages are open. The module-wide state the two pages share lives there as well, so that the
// combo's pages and the list's pages never see each other's state in one process.
//
// The pages are plain property pages: the platform loads the properties into the controls when
// a page opens and writes the changed ones back on Apply. Their own logic:
// - Radio synchronisation: the four format-type buttons are exchanged with FormatType on both
//   pages. When a page first draws its controls, and again whenever it becomes visible after
//   the other format page synchronised, it unchecks them and posts a click on the button of the
//   format type in force, so that the enabling below follows the type. That click is not the
//   user's change: it leaves the page clean.
// - Formatting page: a format-type click enables the controls that type uses, sets the help
//   text, fills the Mask box with that type's masks or pictures and, when the type is not the
//   one the box already showed, selects the first and writes it to the control's Mask at once,
//   so that the control shows the new format before Apply.
// - Numeric page: a format-type click enables the numeric controls for "Numeric" only; the up
//   and down buttons step Decimals within 0 to 10; every change of a setting refreshes the
//   preview of a positive and a negative sample.

#include <string>

#include "format/CFormatter.h"
#include "platform/control/ControlModule.h"
#include "platform/control/PropertyPage.h"

namespace velk::format {

enum class FormatPage { None, Formatting, Numeric };

// Controls of both pages.
enum FormatPageControl : int {
    IDC_FORMAT_NONE = 217, // the four radio buttons, FormatType 0 to 3 in this order
    IDC_FORMAT_DATE = 218,
    IDC_FORMAT_MASKED = 219,
    IDC_FORMAT_NUMERIC = 220,
    // Formatting page.
    IDC_FORMATSTRIPPING = 215,
    IDC_MASK = 221,
    IDC_STRIPPING_LABEL = 222, // the list's page only
    IDC_ALLOWPROMPT = 239, // the combo's page only: 239 to 241, 244, 245, 257
    IDC_PROMPTINCLUDED = 240,
    IDC_PROMPTCHAR = 241,
    IDC_CASE = 242,
    IDC_PROMPTCHAR_LABEL = 244,
    IDC_PROMPT_GROUP = 245,
    IDC_CASE_LABEL = 246,
    IDC_MASK_LABEL = 247,
    IDC_FORMATCHARS_GROUP = 248,
    IDC_AUTOMONTHFILLIN = 257,
    IDC_DEFAULTDATE = 266,
    IDC_DEFAULTDATE_LABEL = 268,
    // Numeric page.
    IDC_POSITIVE_PREVIEW = 222,
    IDC_DECIMALS = 223,
    IDC_DECIMALS_UP = 224,
    IDC_DECIMALS_DOWN = 225,
    IDC_DECIMALCHAR = 226,
    IDC_THOUSEPARATORENABLED = 227,
    IDC_THOUSEPARATORCHAR = 228,
    IDC_NEGATIVE_PREVIEW = 229,
    IDC_POSITIVELEADER = 234,
    IDC_POSITIVETRAILER = 235,
    IDC_NEGATIVELEADER = 236,
    IDC_NEGATIVETRAILER = 237,
    IDC_DECIMALS_GROUP = 249,
    IDC_SEPARATOR_GROUP = 250,
    IDC_POSITIVELEADER_LABEL = 251,
    IDC_POSITIVETRAILER_LABEL = 252,
    IDC_NEGATIVELEADER_LABEL = 253,
    IDC_NEGATIVETRAILER_LABEL = 254,
    IDC_DECIMALCHAR_LABEL = 255,
    IDC_THOUSEPARATORCHAR_LABEL = 256,
};

// Which leader or trailer box changed its selection last (changedLeaderBox).
enum class LeaderBox : int { None = 0, NegativeLeader = 1, PositiveLeader = 2, NegativeTrailer = 3, PositiveTrailer = 4 };

// The help texts: tab characters separate the columns, line breaks the rows. Each module puts
// them into its string table under the ids its FormatPagesModule names.
inline constexpr const char* DatePicturesHelpText
    = "C\tSecond century digit\nCC\tFirst two century digits\nYY\tFirst two year digits\nDD\tNumeric form of the "
      "day\nMM\tNumeric form of the month\nMMM to MMMMMMMMM\n\tCharacter form of the month\n\\\tPrecedes a literal "
      "character";
inline constexpr const char* MaskCharactersHelpText
    = "!\tUppercase\n9\t0 - 9\n#\t+, -, <space>, or 0-9\nA\tA - Z or a - z\nL\ty, Y, n, N, t, T, f or F\nN\tA - Z, "
      "a - z, or 0 - 9\nX\tAny Character\nY\ty, Y, n or N\n\\\tPrecedes a literal character";

struct FormatPagesModule {
    velk::win::DialogTemplate formattingTemplate;
    velk::win::DialogTemplate numericTemplate;
    UINT formattingCaption = 103;
    UINT numericCaption = 105;
    int helpTextId = 0;             // the label that shows the help text
    UINT datePicturesHelpId = 0;    // string ids in the module's table
    UINT maskCharactersHelpId = 0;
    bool refreshOnNegativeLeaderUpdate = false; // the preview also follows the box's edit updates
    // The module's control whose property pages are open (its ActiveControl()); null when none.
    // The pages read its FormatType and write its Mask through its properties.
    com::IDispatch* (*activeControl)() = nullptr;

    // --- Module-wide state of the two pages -------------------------------------------------
    FormatPage radioInitPending = FormatPage::None; // the page that synchronises at its next draw
    CFormatter previewFormatter;
    LeaderBox changedLeaderBox = LeaderBox::None;
    // The format type the user clicked last on either page (-1: none since the pages opened);
    // the page synchronised next takes it rather than the control's unapplied FormatType.
    int chosenFormatType = -1;
};

// The combo's pages (dialogs 202 and 204; help strings 110 and 111) and the list's (205 and
// 207; 106 and 107).
FormatPagesModule ComboFormatPages(com::IDispatch* (*activeControl)());
FormatPagesModule ListFormatPages(com::IDispatch* (*activeControl)());

velk::win::DialogTemplate ComboFormattingTemplate();
velk::win::DialogTemplate ListFormattingTemplate();
velk::win::DialogTemplate NumericTemplate();

// What both pages share: the module, the format-type radio group and its synchronisation.
class CFormatPropPageBase : public control::COlePropertyPage {
public:
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The module that registers the page: its caption and help texts are that module's strings.
    void AttachPagesModule(control::COleControlModule& module);

    int formatType = -1;

protected:
    CFormatPropPageBase(FormatPagesModule& formatPages, const velk::win::DialogTemplate& dialogTemplate, UINT captionString,
                        FormatPage self);
    // A format-type button was clicked (by the user or by the synchronisation): 0 to 3.
    virtual void FormatTypeClicked(int type) = 0;
    // Any other notification of a child control.
    virtual void ControlCommand(int id, WORD code) = 0;
    // Marks the page as not yet synchronised; part of the page's initialisation.
    void BeginSynchronisation();
    com::IDispatch* ActiveControl() const;
    // Writes the active control's Mask at once when it differs; nothing without one or when it
    // refuses.
    void WriteActiveMask(const std::string& mask);
    void EnableControls(std::initializer_list<int> ids, bool enable);
    void SetText(int id, const std::string& text);

    FormatPagesModule& pages;
    control::COleControlModule* owner = nullptr;
    bool ready = false; // the dialog's controls exist and were loaded

private:
    void Synchronise();

    FormatPage self;
    bool synchronised = false;
    int synchronisingButton = 0; // the button whose posted click is the synchronisation's
};

class CFormattingPropPage : public CFormatPropPageBase {
public:
    explicit CFormattingPropPage(FormatPagesModule& pages);
    BOOL OnInitDialog() override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    int allowPrompt = BST_UNCHECKED;
    int autoMonthFillin = BST_UNCHECKED;
    int caseIndex = -1;
    int formatStripping = -1;
    std::string mask;
    std::string promptChar;
    int promptIncluded = BST_UNCHECKED;
    double defaultDate = 0;
    // The format type whose masks the Mask box lists (shownFormatType); -1 before any.
    int shownFormatType = -1;

protected:
    void FormatTypeClicked(int type) override;
    void ControlCommand(int, WORD) override { }

private:
    bool Has(int id) const;
    std::string HelpText(UINT id) const;
};

class CNumericPropPage : public CFormatPropPageBase {
public:
    explicit CNumericPropPage(FormatPagesModule& pages);
    BOOL OnInitDialog() override;
    void DoDataExchange(control::CDataExchange* pDX) override;

    std::string decimalChar;
    std::int16_t decimals = 0;
    std::string negativeLeader;
    std::string negativeTrailer;
    std::string positiveLeader;
    std::string positiveTrailer;
    std::string thouSeparatorChar;
    int thouSeparatorEnabled = BST_UNCHECKED;

    // The preview as the page's controls stand.
    void RefreshPreview();

protected:
    void FormatTypeClicked(int type) override;
    void ControlCommand(int id, WORD code) override;

private:
    void StepDecimals(int step);
    std::string LeaderText(int id, LeaderBox box) const;
};

// Factories' creators: each page attached to the module that registers it.
control::COleObjectFactory::Creator FormattingPageCreator(control::COleControlModule& module, FormatPagesModule& pages);
control::COleObjectFactory::Creator NumericPageCreator(control::COleControlModule& module, FormatPagesModule& pages);

} // namespace velk::format
