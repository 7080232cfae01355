// The stock property pages a control lists beside its own (CLSID_CFontPropPage,
// CLSID_CColorPropPage, CLSID_CPicturePropPage in OleControl.h).

#include "platform/control/StockPages.h"

#include <charconv>
#include <cstdio>
#include <strings.h>

#include "platform/com/TypeLibrary.h"
#include "platform/control/FontHolder.h"
#include "platform/control/OleControl.h"
#include "platform/control/PictureHolder.h"
#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/win/DialogManager.h"

namespace velk::control {

using com::FAILED;
using com::SUCCEEDED;
using namespace velk::win;

namespace {

// The readable and writable properties of `object` whose declared type is `typeName`; without
// type information, those of `fallback` the object answers to.
std::vector<std::string> PropertiesOfType(IDispatch* object, std::string_view typeName,
                                          std::initializer_list<const char*> fallback)
{
    std::vector<std::string> names;
    std::uint32_t count = 0;
    ComPtr<com::ITypeInfo> info;
    // GetTypeInfoCount may succeed with a count of 0, so the count is tested before asking for
    // type information 0.
    if (object && SUCCEEDED(object->GetTypeInfoCount(&count)) && count > 0
        && SUCCEEDED(object->GetTypeInfo(0, com::LCID_ENGLISH_US, info.Receive())) && info) {
        // Properties that take parameters are left out because the pages read and write by name
        // alone. The type name must match exactly, for example "OLE_COLOR".
        for (const com::MemberInfo& member : info->Describe().members)
            if (member.kind == com::MemberKind::Property && member.readable && member.writable
                && member.parameters.empty() && member.typeName == typeName)
                names.push_back(member.name);
        // An object with type information but no matching property gives an empty list here. The
        // fallback names are not tried for it, and the page then disables its controls.
        return names;
    }
    for (const char* name : fallback) {
        // Without type information, a name counts as present when reading it succeeds. The value
        // itself is dropped.
        Variant value;
        if (object && GetProperty(object, name, value))
            names.emplace_back(name);
    }
    return names;
}

HWND Item(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

void AddComboItem(HWND dialog, int id, const std::string& text)
{
    ::SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Turns an object into the dispatch form that property writes carry. A null object, or one that
// does not answer to IDispatch, gives a Variant around an empty pointer.
Variant DispatchVariant(IUnknown* object)
{
    ComPtr<IDispatch> dispatch;
    if (object)
        object->QueryInterface(com::IID_IDispatch, dispatch.ReceiveVoid());
    return Variant(dispatch);
}

// --- Font ---------------------------------------------------------------------------------------

DialogTemplate FontPageTemplate()
{
    DialogTemplate page;
    page.width = 220;
    page.height = 80;
    page.Add(LText("Font:", IDC_STATIC, 0, 2, 40, 8));
    // CBS_DROPDOWN keeps the edit part, so a face missing from the list can still be typed.
    // CBS_SORT is harmless here because the page reads the text and not a row index.
    page.Add(ComboBoxItem(IDC_FONT_NAME, 45, 0, 110, 70, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_SORT));
    page.Add(LText("Size:", IDC_STATIC, 0, 20, 40, 8));
    page.Add(EditText(IDC_FONT_SIZE, 45, 18, 40, 12));
    page.Add(AutoCheckBox("Bold", IDC_FONT_BOLD, 0, 36, 60, 10));
    page.Add(AutoCheckBox("Italic", IDC_FONT_ITALIC, 65, 36, 60, 10));
    page.Add(AutoCheckBox("Underline", IDC_FONT_UNDERLINE, 0, 50, 60, 10));
    page.Add(AutoCheckBox("Strikethrough", IDC_FONT_STRIKETHROUGH, 65, 50, 70, 10));
    return page;
}

// Edits the whole font as one value. A load exchange fills description and the plain members from
// the first object's font; a save exchange reads the controls back and queues one write that
// builds a new font object.
class CFontPropPage final : public COlePropertyPage {
public:
    CFontPropPage() : COlePropertyPage(FontPageTemplate(), 0) { SetCaption("Font"); }

    BOOL OnInitDialog() override
    {
        for (const char* face : {"Arial", "Courier New", "MS Sans Serif", "Times New Roman"})
            AddComboItem(m_hWnd, IDC_FONT_NAME, face);
        return COlePropertyPage::OnInitDialog();
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        if (!pDX->m_bSaveAndValidate) {
            // If the property cannot be read or holds no object, description keeps its previous
            // content, which is the default font at first.
            Variant font;
            if (ReadProperty("Font", font) && font.Type() == com::VT_DISPATCH && font.GetDispatch())
                FontDescriptionOf(font.GetDispatch().Get(), description);
            name = description.lpstrName;
            size = description.cySize;
            // The weight is reduced to two states: 700 (FW_BOLD) and above checks the box, 600
            // does not. A queued write stores 700 or 400, so an in-between weight does not survive
            // an edit.
            bold = description.sWeight >= FW_BOLD ? BST_CHECKED : BST_UNCHECKED;
            italic = description.fItalic ? BST_CHECKED : BST_UNCHECKED;
            underline = description.fUnderline ? BST_CHECKED : BST_UNCHECKED;
            strikethrough = description.fStrikethrough ? BST_CHECKED : BST_UNCHECKED;
        }
        // These calls run in both directions, and pDX decides whether members fill controls or
        // controls fill members. Each DDV check directly follows the DDX call of the value it
        // tests.
        DDX_CBString(pDX, IDC_FONT_NAME, name);
        DDV_MaxChars(pDX, name, 31);
        DDX_Text(pDX, IDC_FONT_SIZE, size);
        DDV_MinMaxDouble(pDX, size, 1, 1000);
        DDX_Check(pDX, IDC_FONT_BOLD, bold);
        DDX_Check(pDX, IDC_FONT_ITALIC, italic);
        DDX_Check(pDX, IDC_FONT_UNDERLINE, underline);
        DDX_Check(pDX, IDC_FONT_STRIKETHROUGH, strikethrough);
        if (!pDX->m_bSaveAndValidate)
            return;
        // All six controls feed the same property, so one change is enough to write it. With no
        // change nothing is queued, and other selected objects whose fonts differ from the first
        // keep theirs.
        bool changed = false;
        for (int id : {IDC_FONT_NAME, IDC_FONT_SIZE, IDC_FONT_BOLD, IDC_FONT_ITALIC, IDC_FONT_UNDERLINE, IDC_FONT_STRIKETHROUGH})
            changed = changed || IsControlChanged(id);
        if (!changed)
            return;
        // The callable captures this, not copies, so it uses the members as they are when it runs.
        // The page must outlive the queued write.
        QueueWrite(0, "Font", [this] {
            // Starting from the font that was read preserves the fields this page has no control
            // for.
            FONTDESC made = description;
            if (!name.empty()) // an emptied name keeps the face
                made.lpstrName = name;
            made.cySize = size;
            made.sWeight = static_cast<short>(bold == BST_CHECKED ? FW_BOLD : FW_NORMAL);
            made.fItalic = italic == BST_CHECKED;
            made.fUnderline = underline == BST_CHECKED;
            made.fStrikethrough = strikethrough == BST_CHECKED;
            ComPtr<IFont> font = CreateFontObject(made);
            return DispatchVariant(font.Get());
        });
    }

private:
    // The font as last read from the object; the save path copies it and does not alter it.
    FONTDESC description = DefaultFontDescription();
    std::string name;
    double size = 0;
    // The four check states are BST_ values held as int, the form DDX_Check exchanges, and are
    // turned into booleans when the font is built.
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int strikethrough = 0;
};

// --- Colours ------------------------------------------------------------------------------------

struct NamedColor {
    const char* name;
    OLE_COLOR color;
};
// Values have blue in the high position and red in the low byte, so Red is 0x0000FF and Blue
// 0xFF0000. Those from 0x80000000 up name a system colour by index: 0x8000000F is index 15, the
// button face. The order matters, because a list box row number is used as an index into this
// table.
constexpr NamedColor StandardColors[] = {
    {"Black", 0x000000},        {"White", 0xFFFFFF},        {"Red", 0x0000FF},
    {"Green", 0x008000},        {"Blue", 0xFF0000},         {"Yellow", 0x00FFFF},
    {"Gray", 0x808080},         {"Silver", 0xC0C0C0},       {"Maroon", 0x000080},
    {"Navy", 0x800000},         {"Button Face", 0x8000000F}, {"Button Text", 0x80000012},
    {"Window", 0x80000005},     {"Window Text", 0x80000008}, {"Highlight", 0x8000000D},
    {"Highlight Text", 0x8000000E},
};

DialogTemplate ColorPageTemplate()
{
    DialogTemplate page;
    page.width = 220;
    page.height = 100;
    page.Add(LText("Property:", IDC_STATIC, 0, 2, 40, 8));
    // There is no CBS_SORT on purpose: OnCommand takes the selected row as an index into entries,
    // so both must stay in the same order.
    page.Add(ComboBoxItem(IDC_COLOR_PROPERTY, 45, 0, 100, 60, WS_TABSTOP | CBS_DROPDOWNLIST));
    page.Add(LText("Color:", IDC_STATIC, 0, 20, 40, 8));
    page.Add(EditText(IDC_COLOR_VALUE, 45, 18, 60, 12));
    // LBS_NOTIFY is needed for the LBN_SELCHANGE that OnCommand handles. Sorting would break the
    // match between rows and StandardColors.
    page.Add(ListBoxItem(IDC_COLOR_STANDARD, 150, 0, 70, 100, WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY));
    return page;
}

// Keeps every colour property of the first object in entries while the edit box shows one of them.
// Moving to another property first stores the box's value in its entry, so several colours can be
// edited before one Apply.
class CColorPropPage final : public COlePropertyPage {
public:
    CColorPropPage() : COlePropertyPage(ColorPageTemplate(), 0) { SetCaption("Colors"); }

    void OnObjectsChanged() override
    {
        entries.clear();
        // The index goes back to 0 with the list, since an old index could lie past the end of the
        // new entries.
        shown = 0;
        if (GetObjectArray().empty())
            return;
        for (std::string& name : PropertiesOfType(GetObjectArray().front().Get(), "OLE_COLOR", {"BackColor", "ForeColor"}))
            entries.push_back(Entry {std::move(name), 0, 0});
    }

    BOOL OnInitDialog() override
    {
        // The rows must exist before the first load exchange, because ShowEntry selects one of
        // them by index.
        for (const Entry& entry : entries)
            ::SendDlgItemMessage(m_hWnd, IDC_COLOR_PROPERTY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
        for (const NamedColor& color : StandardColors)
            ::SendDlgItemMessage(m_hWnd, IDC_COLOR_STANDARD, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(color.name));
        bool none = entries.empty();
        ::EnableWindow(Item(m_hWnd, IDC_COLOR_VALUE), none ? FALSE : TRUE);
        ::EnableWindow(Item(m_hWnd, IDC_COLOR_STANDARD), none ? FALSE : TRUE);
        return COlePropertyPage::OnInitDialog();
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        // With no entries, entries[shown] would be out of range, so both directions stop here.
        if (entries.empty())
            return;
        if (!pDX->m_bSaveAndValidate) {
            for (Entry& entry : entries) {
                Variant value;
                Variant number;
                // The conversion goes through a signed 32-bit number, and the cast restores the
                // bits: 0x8000000F travels as -2147483633. If the read or conversion fails, the
                // entry keeps its earlier values.
                if (ReadProperty(entry.name.c_str(), value) && SUCCEEDED(value.ChangeType(com::VT_I4, number)))
                    entry.original = entry.value = static_cast<OLE_COLOR>(number.GetI4());
            }
            ShowEntry();
            return;
        }
        HWND edit = pDX->PrepareEditCtrl(IDC_COLOR_VALUE);
        char text[64] = {};
        ::GetWindowText(edit, text, sizeof text);
        // ParseOleColor leaves parsed alone on failure, so the assignment below depends on Fail
        // not returning.
        OLE_COLOR parsed = 0;
        if (!ParseOleColor(text, parsed))
            pDX->Fail("Please enter a color as &HBBGGRR&, a system color as &H800000nn&, or a number.");
        // The box belongs to the shown entry alone. The other entries already hold what was stored
        // when the user moved away from them.
        entries[shown].value = parsed;
        // Comparing with original limits the writes to edited colours. Each callable refers to its
        // element of entries, so the vector must not be rebuilt while a write is still queued.
        for (const Entry& entry : entries)
            if (entry.value != entry.original)
                QueueWrite(0, entry.name.c_str(), [&entry] { return Variant(static_cast<std::int32_t>(entry.value)); });
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        COlePropertyPage::OnCommand(wParam, lParam);
        int id = LOWORD(wParam);
        if (id == IDC_COLOR_PROPERTY && HIWORD(wParam) == CBN_SELCHANGE) {
            // CB_GETCURSEL gives -1 when nothing is selected, which the range test below rejects.
            int chosen = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_COLOR_PROPERTY, CB_GETCURSEL, 0, 0));
            if (chosen >= 0 && chosen < static_cast<int>(entries.size()) && chosen != shown) {
                if (UpdateData(TRUE)) // keeps the shown property's value, or refuses to leave it
                    shown = chosen;
                // Runs after a refusal too: shown is then unchanged, so the combo box returns to
                // the old property and the box to its last stored value.
                ShowEntry();
            }
            return TRUE;
        }
        if (id == IDC_COLOR_STANDARD && HIWORD(wParam) == LBN_SELCHANGE) {
            // Picking a standard colour just fills in the edit box, outside RunWithoutChanges, as
            // if it had been typed. The entry receives it at the next save exchange.
            int chosen = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_COLOR_STANDARD, LB_GETCURSEL, 0, 0));
            if (chosen >= 0 && chosen < static_cast<int>(std::size(StandardColors)))
                ::SetDlgItemText(m_hWnd, IDC_COLOR_VALUE, FormatOleColor(StandardColors[chosen].color).c_str());
            return TRUE;
        }
        return FALSE;
    }

    HRESULT Apply() override
    {
        // After a successful write the current values become the new baseline. After a failure the
        // differences remain, so the next Apply queues them again.
        HRESULT result = COlePropertyPage::Apply();
        if (SUCCEEDED(result))
            for (Entry& entry : entries)
                entry.original = entry.value;
        return result;
    }

private:
    struct Entry {
        std::string name;
        // The value last read or successfully applied; an entry needs writing when value differs
        // from it.
        OLE_COLOR original;
        OLE_COLOR value;
    };
    void ShowEntry()
    {
        // Filling the controls from stored data is not an edit by the user, so it runs inside
        // RunWithoutChanges.
        RunWithoutChanges([this] {
            ::SendDlgItemMessage(m_hWnd, IDC_COLOR_PROPERTY, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
            ::SetDlgItemText(m_hWnd, IDC_COLOR_VALUE, FormatOleColor(entries[shown].value).c_str());
        });
    }
    std::vector<Entry> entries;
    // Index into entries of the property on display, and also the combo box row.
    int shown = 0;
};

// --- Pictures -----------------------------------------------------------------------------------

DialogTemplate PicturePageTemplate()
{
    DialogTemplate page;
    page.width = 220;
    page.height = 70;
    page.Add(LText("Property:", IDC_STATIC, 0, 2, 40, 8));
    // Unsorted for the same reason as the colour list: the row number is the index into entries.
    page.Add(ComboBoxItem(IDC_PICTURE_PROPERTY, 45, 0, 100, 60, WS_TABSTOP | CBS_DROPDOWNLIST));
    page.Add(LText("", IDC_PICTURE_DESCRIPTION, 0, 18, 220, 8));
    page.Add(LText("File:", IDC_STATIC, 0, 34, 40, 8));
    page.Add(EditText(IDC_PICTURE_FILE, 45, 32, 130, 12));
    page.Add(PushButton("Clear", IDC_PICTURE_CLEAR, 180, 31, 40, 14));
    return page;
}

// Gives text such as "Bitmap, 32 x 32 pixels". A null object, one without IPicture, or an empty
// picture gives "(None)"; any type other than an icon is called a bitmap.
std::string DescribePicture(IDispatch* object)
{
    ComPtr<IPicture> picture;
    short type = PICTYPE_NONE;
    if (!object || FAILED(object->QueryInterface(IPicture::Iid, picture.ReceiveVoid())) || FAILED(picture->GetType(&type))
        || type == PICTYPE_NONE)
        return "(None)";
    LONG width = 0;
    LONG height = 0;
    // Sizes arrive in HIMETRIC units of 0.01 mm. At 96 pixels per inch, 847 units come to 32
    // pixels.
    picture->GetWidth(&width);
    picture->GetHeight(&height);
    return std::string(type == PICTYPE_ICON ? "Icon" : "Bitmap") + ", " + std::to_string(PixelsFromHimetric(width)) + " x "
        + std::to_string(PixelsFromHimetric(height)) + " pixels";
}

// Works like the colour page, with one entry per picture property, but marks edits with a flag
// instead of comparing values. A picture comes from the file box during a save exchange or from
// the Clear button at once.
class CPicturePropPage final : public COlePropertyPage {
public:
    CPicturePropPage() : COlePropertyPage(PicturePageTemplate(), 0) { SetCaption("Pictures"); }

    void OnObjectsChanged() override
    {
        entries.clear();
        shown = 0;
        if (!GetObjectArray().empty())
            for (std::string& name : PropertiesOfType(GetObjectArray().front().Get(), "IPictureDisp*", {"Picture"}))
                entries.push_back(Entry {std::move(name), {}, false});
    }

    BOOL OnInitDialog() override
    {
        for (const Entry& entry : entries)
            ::SendDlgItemMessage(m_hWnd, IDC_PICTURE_PROPERTY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
        if (entries.empty())
            for (int id : {IDC_PICTURE_FILE, IDC_PICTURE_CLEAR})
                ::EnableWindow(Item(m_hWnd, id), FALSE);
        return COlePropertyPage::OnInitDialog();
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        if (entries.empty())
            return;
        if (!pDX->m_bSaveAndValidate) {
            for (Entry& entry : entries) {
                Variant value;
                // The type is checked before GetDispatch; a property holding anything else leaves
                // the entry's picture as it was.
                if (ReadProperty(entry.name.c_str(), value) && value.Type() == com::VT_DISPATCH)
                    entry.picture = value.GetDispatch();
            }
            ShowEntry();
            return;
        }
        std::string file;
        DDX_Text(pDX, IDC_PICTURE_FILE, file);
        // An empty box means no new file, so a picture loaded or cleared earlier stays in the
        // entry.
        if (!file.empty()) {
            Result<gfx::Picture> loaded = gfx::Picture::FromFile(file);
            if (!loaded)
                pDX->Fail("The picture could not be loaded: " + loaded.GetError().Text());
            // The decoded picture is moved into a new picture object, and its IDispatch is what
            // the entry keeps for display and for the write.
            entries[shown].picture = DispatchVariant(CreatePictureObject(std::move(loaded).Value()).Get()).GetDispatch();
            entries[shown].changed = true;
        }
        // Covers entries changed before the user moved to another property, not just the shown
        // one.
        for (const Entry& entry : entries)
            if (entry.changed)
                QueueWrite(0, entry.name.c_str(), [&entry] { return Variant(entry.picture); });
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        COlePropertyPage::OnCommand(wParam, lParam);
        int id = LOWORD(wParam);
        if (id == IDC_PICTURE_CLEAR && HIWORD(wParam) == BN_CLICKED && !entries.empty()) {
            // Clearing stores a picture object with an empty picture in it, not a null pointer.
            entries[shown].picture = DispatchVariant(CreatePictureObject(gfx::Picture()).Get()).GetDispatch();
            entries[shown].changed = true;
            // The file box is emptied so that the next save exchange does not load its file over
            // the cleared picture.
            RunWithoutChanges([this] { ::SetDlgItemText(m_hWnd, IDC_PICTURE_FILE, ""); });
            ShowEntry();
            // Needed because the control updates above run inside RunWithoutChanges and so do not
            // mark the page themselves.
            SetModifiedFlag(TRUE);
            return TRUE;
        }
        if (id == IDC_PICTURE_PROPERTY && HIWORD(wParam) == CBN_SELCHANGE) {
            int chosen = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_PICTURE_PROPERTY, CB_GETCURSEL, 0, 0));
            // UpdateData comes last in the condition, so the file is loaded only for a real move
            // to another property. If it fails, shown stays and ShowEntry puts the selection back.
            if (chosen >= 0 && chosen < static_cast<int>(entries.size()) && chosen != shown && UpdateData(TRUE)) {
                shown = chosen;
                // A file name left in the box would be loaded into the newly shown property at the
                // next save exchange.
                RunWithoutChanges([this] { ::SetDlgItemText(m_hWnd, IDC_PICTURE_FILE, ""); });
            }
            ShowEntry();
            return TRUE;
        }
        return FALSE;
    }

    HRESULT Apply() override
    {
        HRESULT result = COlePropertyPage::Apply();
        if (SUCCEEDED(result)) {
            for (Entry& entry : entries)
                entry.changed = false;
            // The file has been applied; leaving its name would load it and mark the entry changed
            // again on the next save.
            RunWithoutChanges([this] { ::SetDlgItemText(m_hWnd, IDC_PICTURE_FILE, ""); });
            if (!entries.empty())
                ShowEntry();
        }
        return result;
    }

private:
    struct Entry {
        std::string name;
        ComPtr<IDispatch> picture;
        bool changed;
    };
    void ShowEntry()
    {
        RunWithoutChanges([this] {
            ::SendDlgItemMessage(m_hWnd, IDC_PICTURE_PROPERTY, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
            ::SetDlgItemText(m_hWnd, IDC_PICTURE_DESCRIPTION, DescribePicture(entries[shown].picture.Get()).c_str());
        });
    }
    std::vector<Entry> entries;
    int shown = 0;
};

template<typename Page>
ComPtr<IPropertyPage> MakePage()
{
    ComPtr<Page> page = com::MakeComObject<Page>();
    return ComPtr<IPropertyPage>(page.Get());
}

} // namespace

ComPtr<IPropertyPage> CreateStockPropertyPage(REFCLSID clsid)
{
    if (clsid == CLSID_CFontPropPage)
        return MakePage<CFontPropPage>();
    if (clsid == CLSID_CColorPropPage)
        return MakePage<CColorPropPage>();
    if (clsid == CLSID_CPicturePropPage)
        return MakePage<CPicturePropPage>();
    return {};
}

std::string FormatOleColor(OLE_COLOR color)
{
    char text[16];
    // Eight digits with their markers make 11 characters, which fit the buffer with the
    // terminator. Red becomes "&H000000FF&", a form ParseOleColor reads back to the same value.
    std::snprintf(text, sizeof text, "&H%08X&", static_cast<unsigned>(color));
    return text;
}

// Accepts hexadecimal after "&H" or "&h" with an optional closing "&", or plain decimal. Spaces
// around the text are dropped, and color is written only on success.
bool ParseOleColor(std::string_view text, OLE_COLOR& color)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Wider than 32 bits so that a decimal such as 4294967296 is seen as too large instead of
    // wrapping to 0.
    unsigned long long value = 0;
    if (text.size() > 2 && (text.substr(0, 2) == "&H" || text.substr(0, 2) == "&h")) {
        text.remove_prefix(2);
        if (!text.empty() && text.back() == '&')
            text.remove_suffix(1);
        // "&H&" ends up empty here. Eight hexadecimal digits are the most that fit 32 bits, so
        // this branch needs no range check afterwards.
        if (text.empty() || text.size() > 8)
            return false;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
        // from_chars stops at the first character it cannot use, so the end must be checked too:
        // "&H12G&" parses 12 and is then rejected.
        if (error != std::errc() || end != text.data() + text.size())
            return false;
    } else {
        if (text.empty())
            return false;
        // For an unsigned value from_chars takes no sign, so "-1" fails. "255" gives red, and
        // 2147483663 gives the system colour 0x8000000F.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
        if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFFFFFFull)
            return false;
    }
    // An RGB colour has no high byte; a system colour is 0x80000000 plus an index of the scheme.
    OLE_COLOR candidate = static_cast<OLE_COLOR>(value);
    // 0x8000001E (index 30) passes and 0x8000001F does not; 0x01000000 fails because its high byte
    // is neither 0 nor 0x80.
    if ((candidate & 0xFF000000u) != 0 && ((candidate & 0xFF000000u) != 0x80000000u || (candidate & 0x00FFFFFFu) > 30))
        return false;
    color = candidate;
    return true;
}

} // namespace velk::control
