// The master data-source control: dispatch interface and events, persistence of its data
// sources, the form folder it reads from its container, its design-time look and the
// script-facing record operations.

#include "sarvel/VelkMasterCtrl.h"

#include "platform/com/ComPtr.h"
#include "platform/com/StockMembers.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/DC.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Window.h"
#include "sarvel/DataSourceList.h"
#include "sarvel/SearchDialog.h"

namespace velk::sarvel {

using velk::com::DispatchMapBuilder;
using velk::com::EventMapBuilder;
using velk::com::Variant;

// The control passes itself to the master as its MasterSite, so the master's reports, questions
// and record events come back to the private overrides further down. The initial size is that of
// the small box seen at design time.
CVelkMasterCtrl::CVelkMasterCtrl() : master(this) { SetInitialSize(90, 24); }

CVelkMasterCtrl::~CVelkMasterCtrl() = default;

const velk::com::DispatchMap& CVelkMasterCtrl::ClassDispatchMap()
{
    using C = CVelkMasterCtrl;
    // The map is a function-local static, built on the first call and shared by all instances.
    // Each entry binds a script name to a number from VelkMasterDispatchId and to a member
    // function. The listed parameter names follow the order of that function's parameters, so the
    // two must change together.
    static const velk::com::DispatchMap map =
        DispatchMapBuilder<C>("_DVelkMaster", IID_DVelkMaster, "Dispatch interface for VelkMaster Control")
            .PropertyEx("DataSources", dispidDataSources, &C::GetDataSources, &C::SetDataSources)
            .Method("Open", dispidOpen, &C::Open, {"DataSource"})
            .Method("Close", dispidClose, &C::Close, {"DataSource"})
            .Method("IsOpen", dispidIsOpen, &C::IsOpen, {"DataSource"})
            .Method("GoTop", dispidGoTop, &C::GoTop, {"DataSource"})
            .Method("GoBottom", dispidGoBottom, &C::GoBottom, {"DataSource"})
            .Method("Skip", dispidSkip, &C::Skip, {"DataSource", "Count"})
            .Method("GoTo", dispidGoTo, &C::GoTo, {"DataSource", "RecordNumber"})
            .Method("RecNo", dispidRecNo, &C::RecNo, {"DataSource"})
            .Method("RecCount", dispidRecCount, &C::RecCount, {"DataSource"})
            .Method("Bof", dispidBof, &C::Bof, {"DataSource"})
            .Method("Eof", dispidEof, &C::Eof, {"DataSource"})
            .Method("Field", dispidField, &C::Field, {"DataSource", "FieldName"})
            .Method("SetField", dispidSetField, &C::SetField, {"DataSource", "FieldName", "Text"})
            .Method("Append", dispidAppend, &C::Append, {"DataSource"})
            .Method("Delete", dispidDelete, &C::Delete, {"DataSource", "Deleted"})
            .Method("Deleted", dispidDeleted, &C::Deleted, {"DataSource"})
            .Method("Flush", dispidFlush, &C::Flush, {"DataSource"})
            .Method("Undo", dispidUndo, &C::Undo, {"DataSource"})
            .Method("Refresh", dispidRefresh, &C::Refresh, {"DataSource"})
            .Method("Pack", dispidPack, &C::Pack, {"DataSource"})
            .Method("Reindex", dispidReindex, &C::Reindex, {"DataSource"})
            .Method("SetTag", dispidSetTag, &C::SetTag, {"DataSource", "TagName"})
            .Method("Tag", dispidTag, &C::Tag, {"DataSource"})
            .Method("Changed", dispidChanged, &C::Changed, {"DataSource"})
            .Method("DataSourceNames", dispidDataSourceNames, &C::DataSourceNames, {})
            .ErrorSource("VelkMaster")
            .Build();
    return map;
}

const velk::com::EventMap& CVelkMasterCtrl::ClassEventMap()
{
    // FireEvent passes its arguments by position, so the calls in ReportError, SourceMoved and
    // SourceChanged must keep the order and types given here. Response is a 16-bit integer by
    // reference, which is how a handler's answer gets back to ReportError.
    static const velk::com::EventMap map =
        EventMapBuilder("_DVelkMasterEvents", IID_DVelkMasterEvents, "Event interface for VelkMaster Control")
            .Event("Error", velk::com::DISPID_ERROREVENT,
                   {{"ErrorCode", velk::com::VT_I4, ""},
                    {"Description", velk::com::VT_BSTR, ""},
                    {"Response", velk::com::VT_I2 | velk::com::VT_BYREF, ""}})
            .Event("Reposition", eventidReposition, {{"DataSource", velk::com::VT_BSTR, ""}})
            .Event("Change", eventidChange, {{"DataSource", velk::com::VT_BSTR, ""}, {"FieldName", velk::com::VT_BSTR, ""}})
            .Build();
    return map;
}

// Persistence, identity and start ------------------------------------------------------------

void CVelkMasterCtrl::DoPropExchange(velk::control::CPropExchange* exchange)
{
    // The display name is fetched before the sources are loaded, because ApplyDataSources can
    // report bad lines and ReportError puts this name in front of the message.
    if (exchange->IsLoading()) {
        displayName = AmbientDisplayName();
        if (displayName.empty())
            displayName = "VelkMaster";
    }
    ExchangeVersion(exchange, velk::control::MAKELONG_VERSION(1, 0));
    PX_String(exchange, "DataSources", dataSourcesText, "");
    PX_Long(exchange, "ContainerID", identity.containerId, 0);
    if (exchange->IsLoading()) {
        // The stored identity stands only until the site tells the form's own.
        identity.pending = true;
        // On a first load `started` is still false, so this only hands the sources over;
        // UpdateIdentity below then starts them if the identity is settled and the form runs.
        ApplyDataSources();
    }
    UpdateIdentity();
}

void CVelkMasterCtrl::OnResetState()
{
    // The base class resets first, so that a modified flag raised by the reset is cleared
    // afterwards.
    COleControl::OnResetState();
    SetModifiedFlag(FALSE);
}

void CVelkMasterCtrl::OnSetClientSite()
{
    // A new site may be another form; the identity is determined again at the next exchange.
    identity.pending = true;
}

void CVelkMasterCtrl::OnAmbientPropertyChange(velk::com::DISPID id)
{
    // An empty name from the container is replaced by a fixed one, so the box and the messages
    // have something to show.
    if (id == velk::com::DISPID_AMBIENT_DISPLAYNAME) {
        displayName = AmbientDisplayName();
        if (displayName.empty())
            displayName = "VelkMaster";
    }
    // A container may go from design to run mode after loading. StartIfRunning checks the mode
    // itself, so a change to design mode does nothing here.
    if (id == velk::com::DISPID_AMBIENT_USERMODE)
        StartIfRunning();
}

void CVelkMasterCtrl::UpdateIdentity()
{
    // The master gets its ID before StartIfRunning can start it. This runs at each property
    // exchange and again when the window is created, since the identity may not be known at the
    // first attempt.
    DetermineContainerID(*this, identity);
    master.SetContainerID(identity.containerId);
    StartIfRunning();
}

void CVelkMasterCtrl::StartIfRunning()
{
    // The start happens once and needs a settled identity, a client site and run mode. Several
    // events lead here; those that come too early return, and a later one gets through.
    if (started || identity.pending || !GetClientSite() || !AmbientUserMode())
        return;
    // Set before the work, so that a nested call during the start returns at the check above.
    started = true;
    ReadFormFolder();
    master.Start();
    WatchForChanges();
}

// Other users' committed changes to server tables reach the lists within a second.
constexpr UINT_PTR ChangesTimer = 0x5E4E;
// Four looks a second, which leaves room within the promised second.
constexpr UINT ChangesInterval = 250; // milliseconds

void CVelkMasterCtrl::WatchForChanges()
{
    // The timer needs both a started master and a window, and either can come first, so
    // StartIfRunning and OnCreate both call this. SetTimer gives 0 on failure, which leaves
    // `watching` false and lets a later call try again.
    if (!started || watching || !GetSafeHwnd())
        return;
    watching = SetTimer(ChangesTimer, ChangesInterval, nullptr) != 0;
}

void CVelkMasterCtrl::OnTimer(UINT_PTR id)
{
    // Timers with other numbers belong to the base class and must still reach it.
    if (id != ChangesTimer) {
        COleControl::OnTimer(id);
        return;
    }
    master.RefreshChangedSources();
}

void CVelkMasterCtrl::ReadFormFolder()
{
    Variant folder;
    // Only a string answer is passed on; without one the master keeps the folder it had.
    if (GetAmbientProperty(velk::com::DispidAmbientFormFolder, folder) && folder.BaseType() == velk::com::VT_BSTR)
        master.SetBaseFolder(folder.Value().GetString());
    Variant confined;
    // Unlike the folder, this is set on each call: a missing answer or one that is not a boolean
    // counts as false.
    master.SetConfinedToBaseFolder(GetAmbientProperty(velk::com::DispidAmbientFormConfined, confined)
        && confined.BaseType() == velk::com::VT_BOOL && confined.Value().GetBool());
}

void CVelkMasterCtrl::ApplyDataSources()
{
    // The folder settings go to the master before the sources, so they are in place when the
    // sources are set and started.
    ReadFormFolder();
    ParsedDataSources parsed = ParseDataSources(dataSourcesText);
    for (const DataSourceListProblem& problem : parsed.problems)
        ReportError(MASTER_ERR_DATASOURCES, "DataSources line " + std::to_string(problem.line) + ": " + problem.reason);
    master.SetDataSources(std::move(parsed.sources));
    // A list that a script sets while the form runs has to be started here, because StartIfRunning
    // does its work only once.
    if (started)
        master.Start();
}

void CVelkMasterCtrl::SetDataSources(const std::string& value)
{
    // The text is kept as given, before it is parsed, so GetDataSources and the stored property
    // also hold the lines that were reported as problems.
    dataSourcesText = value;
    ApplyDataSources();
    SetModifiedFlag();
    InvalidateControl();
}

// The window and drawing ------------------------------------------------------------------------

BOOL CVelkMasterCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // The style has to change before the base class sees it. The window is still created, only
    // unseen, and so can carry the timer.
    if (AmbientUserMode())
        cs.style &= ~static_cast<LONG>(WS_VISIBLE); // invisible at run time
    return COleControl::PreCreateWindow(cs);
}

int CVelkMasterCtrl::OnCreate(CREATESTRUCT* cs)
{
    int created = COleControl::OnCreate(cs);
    UpdateIdentity(); // the identity may be the parent window, known only now
    // If the master started before there was a window, StartIfRunning now returns early and the
    // timer is set by this call. If the timer already runs, nothing happens.
    WatchForChanges();
    return created;
}

void CVelkMasterCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&)
{
    CRect box = bounds;
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    dc->FillRect(&box, &face);
    ::DrawEdge(*dc, &box, EDGE_RAISED, BF_RECT);
    // Otherwise the text would paint a background of its own over the button face.
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    // The font that was selected before is put back at the end, so the caller gets its device
    // context back with its own font.
    HFONT previous = ::SelectObject(*dc, GetFontHandle());
    // The name goes inside the raised edge: centred when it fits, else from its start with an
    // ellipsis, never over the edge.
    CRect inside = box;
    // The margins come off both sides: a box of 90 by 24 leaves 84 by 20, so a name 84 wide is
    // centred and one 85 wide is cut with an ellipsis.
    inside.DeflateRect(3, 2);
    SIZE name {};
    ::GetTextExtentPoint(*dc, displayName.c_str(), static_cast<int>(displayName.size()), &name);
    const UINT placing = name.cx <= inside.Width() ? DT_CENTER : DT_LEFT | DT_END_ELLIPSIS;
    ::DrawText(*dc, displayName.c_str(), -1, &inside, placing | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(*dc, previous);
}

// Reporting ---------------------------------------------------------------------------------------

void CVelkMasterCtrl::ReportError(int code, const std::string& reason)
{
    std::string description = displayName + ": " + reason;
    // The response starts at 1 and goes out by reference. A handler that sets it to 0 keeps the
    // message box away; with no handler it stays 1 and the box appears.
    std::int16_t response = 1;
    FireEvent(velk::com::DISPID_ERROREVENT, {Variant(std::int32_t {code}), Variant(description), Variant::ByRef(&response)});
    if (response != 0) {
        std::string message = "Error code: " + std::to_string(code) + " \n\n" + description;
        ::MessageBox(m_hWnd, message.c_str(), "VelkMaster Error", MB_ICONWARNING | MB_OK);
    }
}

std::optional<SearchRequest> CVelkMasterCtrl::AskForSearch(const DataSource& source)
{
    // The master's own window is hidden at run time: the dialog belongs to the form.
    HWND owner = m_hWnd ? GetParentWindow() : nullptr;
    // An empty tag name makes the dialog ask for a field too, which is why the field names go
    // along. The result is empty when the user cancels.
    CSearchDialog dialog(source.SelectedTagName(), source.FieldNames(), owner ? CWnd::FromHandle(owner) : nullptr);
    return dialog.Ask();
}

void CVelkMasterCtrl::ShowNoMatch()
{
    // As in AskForSearch, the box belongs to the form; before the control has a window it has no
    // owner.
    HWND owner = m_hWnd ? GetParentWindow() : nullptr;
    ::MessageBox(owner, "No record matches.", "VelkMaster", MB_ICONINFORMATION | MB_OK);
}

void CVelkMasterCtrl::SourceMoved(DataSource& source)
{
    // The extra reference lasts until this function returns, so the control outlives FireEvent
    // even if the container lets go of it meanwhile.
    com::ComPtr<CVelkMasterCtrl> keepAlive(this); // a handler may close the form
    FireEvent(eventidReposition, {Variant(source.Name())});
}

void CVelkMasterCtrl::SourceChanged(DataSource& source, int fieldNumber)
{
    com::ComPtr<CVelkMasterCtrl> keepAlive(this);
    std::vector<std::string> names = fieldNumber >= 1 ? source.FieldNames() : std::vector<std::string>();
    // Field numbers start at 1, so number 2 is names[1]. A number outside the list, such as 0, or
    // 4 with three fields, makes the event carry an empty field name.
    std::string field = fieldNumber >= 1 && static_cast<std::size_t>(fieldNumber) <= names.size()
                            ? names[static_cast<std::size_t>(fieldNumber - 1)]
                            : std::string();
    FireEvent(eventidChange, {Variant(source.Name()), Variant(field)});
}

// Dispatch members --------------------------------------------------------------------------------

DataSource& CVelkMasterCtrl::Source(const std::string& name)
{
    // The dispatch members look their source up here on each call, so an unknown name ends in a
    // script error. The return relies on ThrowError not coming back.
    DataSource* source = master.Find(name);
    if (!source)
        ThrowError(velk::com::CTL_E_INVALIDPROPERTYVALUE, "The " + displayName + " has no data source " + name);
    return *source;
}

int CVelkMasterCtrl::FieldOf(DataSource& source, const std::string& field)
{
    int number = source.FieldNumber(field);
    // Numbers below 1 mean that the field was not found, so callers can use the result without a
    // check.
    if (number < 1)
        ThrowError(velk::com::CTL_E_INVALIDPROPERTYVALUE, "The " + displayName + " data source " + source.Name() + " has no field " + field);
    return number;
}

bool CVelkMasterCtrl::Open(const std::string& source) { return Source(source).Open(); }
void CVelkMasterCtrl::Close(const std::string& source) { Source(source).Close(); }
bool CVelkMasterCtrl::IsOpen(const std::string& source) { return Source(source).IsOpen(); }
void CVelkMasterCtrl::GoTop(const std::string& source) { Source(source).GoTop(); }
void CVelkMasterCtrl::GoBottom(const std::string& source) { Source(source).GoBottom(); }
void CVelkMasterCtrl::Skip(const std::string& source, std::int32_t count) { Source(source).Skip(count); }

void CVelkMasterCtrl::GoTo(const std::string& source, std::int32_t record)
{
    DataSource& found = Source(source);
    // The source is looked up first, so an unknown name is an error even when the record number is
    // not usable. Numbers below 1 are ignored; cast to unsigned, -1 would become 4294967295.
    if (record >= 1)
        found.GoTo(static_cast<std::uint32_t>(record));
}

std::int32_t CVelkMasterCtrl::RecNo(const std::string& source) { return static_cast<std::int32_t>(Source(source).CurrentRecord()); }
std::int32_t CVelkMasterCtrl::RecCount(const std::string& source) { return static_cast<std::int32_t>(Source(source).RecordCount()); }
bool CVelkMasterCtrl::Bof(const std::string& source) { return !Source(source).HasCurrentRecord(); }
bool CVelkMasterCtrl::Eof(const std::string& source) { return !Source(source).HasCurrentRecord(); }

std::string CVelkMasterCtrl::Field(const std::string& source, const std::string& field)
{
    DataSource& found = Source(source);
    // A field without a value reads as empty text, while an unknown field name raises the error in
    // FieldOf.
    return found.FieldText(FieldOf(found, field)).value_or(std::string());
}

void CVelkMasterCtrl::SetField(const std::string& source, const std::string& field, const std::string& value)
{
    DataSource& found = Source(source);
    // FieldOf runs before AssignText, so an unknown field raises its error with nothing assigned.
    found.AssignText(FieldOf(found, field), value);
}

void CVelkMasterCtrl::Append(const std::string& source) { Source(source).Append(); }
void CVelkMasterCtrl::Delete(const std::string& source, bool deleted) { Source(source).SetDeleted(deleted); }
bool CVelkMasterCtrl::Deleted(const std::string& source) { return Source(source).IsDeleted(); }
void CVelkMasterCtrl::Flush(const std::string& source) { Source(source).Flush(); }
void CVelkMasterCtrl::Undo(const std::string& source) { Source(source).Undo(); }
void CVelkMasterCtrl::Refresh(const std::string& source) { Source(source).Refresh(); }
void CVelkMasterCtrl::Pack(const std::string& source) { Source(source).Pack(); }
void CVelkMasterCtrl::Reindex(const std::string& source) { Source(source).Reindex(); }
bool CVelkMasterCtrl::SetTag(const std::string& source, const std::string& tag) { return Source(source).SelectTag(tag); }
std::string CVelkMasterCtrl::Tag(const std::string& source) { return Source(source).SelectedTagName(); }
bool CVelkMasterCtrl::Changed(const std::string& source) { return Source(source).HasUnsavedChanges(); }

std::string CVelkMasterCtrl::DataSourceNames()
{
    std::string names;
    // The separator goes in front of each name but the first: Orders and Items give
    // "Orders\r\nItems", with no line end after the last. No sources give an empty string.
    for (const auto& source : master.Sources())
        names += (names.empty() ? "" : "\r\n") + source->Name();
    return names;
}

} // namespace velk::sarvel
