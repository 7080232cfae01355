/*
 * Connects a form's container to a Master. The container's calls come in through the COleControl
 * overrides and the dispatch members, and the master's reports and questions come back through the
 * privately inherited MasterSite. The record operations name a source, which is looked up in the
 * master at each call. Loading, a new site, ambient changes and window creation come at the
 * container's choosing, so `identity.pending`, `started` and `watching` record how far the control
 * has got. The master starts only once the identity is settled, a site is set and the form is in
 * run mode.
 */
#pragma once

// VelkMaster: the master data-source control of a form. It holds a Master (sarvel/Master.h),
// persists its data sources, publishes them under the form's ContainerID, opens them when the
// form runs, offers them to scripts through its dispatch interface and reports data errors
// through its Error event and a message box. Invisible at run time; a small labelled box at
// design time.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/control/ControlModule.h"
#include "platform/control/OleControl.h"
#include "sarvel/ContainerIdentity.h"
#include "sarvel/Master.h"

namespace velk::sarvel {

// Containers find the control and its interfaces by these identifiers, so existing forms and
// scripts depend on their staying as they are.
inline constexpr velk::com::CLSID CLSID_VelkMasterCtrl = velk::com::GuidLiteral("{E4C20635-713A-4809-B1C0-9A2E0E585BA7}");
inline constexpr velk::com::GUID LIBID_SarvelLib = velk::com::GuidLiteral("{D2E61A72-76C2-4D27-817B-D0827A5C839C}");
inline constexpr velk::com::IID IID_DVelkMaster = velk::com::GuidLiteral("{331CA769-424B-4FBA-8B78-EB130987086C}");
inline constexpr velk::com::IID IID_DVelkMasterEvents = velk::com::GuidLiteral("{9FD729DD-574E-42CD-9088-327251BA41F5}");
inline constexpr char VelkMasterProgId[] = "SARVEL.VelkMasterCtrl.1";

// Strings and bitmaps of the module.
inline constexpr UINT IDS_VELKMASTER = 1; // "VelkMaster Control"
inline constexpr UINT IDB_VELKMASTER = 1;

inline constexpr DWORD VelkMasterMiscStatus = 0x20191;

// The numbers run on from 1, so dispidOpen is 2 and dispidDataSourceNames is 26. A client may have
// bound to a number early; new members therefore go at the end, since one put in the middle would
// shift all that follow.
enum VelkMasterDispatchId : velk::com::DISPID {
    dispidDataSources = 1,
    dispidOpen,
    dispidClose,
    dispidIsOpen,
    dispidGoTop,
    dispidGoBottom,
    dispidSkip,
    dispidGoTo,
    dispidRecNo,
    dispidRecCount,
    dispidBof,
    dispidEof,
    dispidField,
    dispidSetField,
    dispidAppend,
    dispidDelete,
    dispidDeleted,
    dispidFlush,
    dispidUndo,
    dispidRefresh,
    dispidPack,
    dispidReindex,
    dispidSetTag,
    dispidTag,
    dispidChanged,
    dispidDataSourceNames,
};

// The Error event is not listed because it uses the standard DISPID_ERROREVENT.
enum VelkMasterEventId : velk::com::DISPID {
    eventidReposition = 1,
    eventidChange = 2,
};

class CVelkMasterCtrl : public velk::control::COleControl, private MasterSite {
public:
    CVelkMasterCtrl();

    static const velk::com::DispatchMap& ClassDispatchMap();
    static const velk::com::EventMap& ClassEventMap();
    const velk::com::DispatchMap& GetDispatchMap() const override { return ClassDispatchMap(); }
    const velk::com::EventMap& GetEventMap() const override { return ClassEventMap(); }

    UINT GetUserTypeNameID() const override { return IDS_VELKMASTER; }
    DWORD GetMiscStatus() const override { return VelkMasterMiscStatus; }
    void DoPropExchange(velk::control::CPropExchange* exchange) override;
    void OnResetState() override;
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(CREATESTRUCT* cs) override;
    void OnTimer(UINT_PTR id) override;
    void OnAmbientPropertyChange(velk::com::DISPID id) override;
    void OnSetClientSite() override;

    // The reference is to a member and is valid only as long as the control.
    Master& GetMaster() { return master; }
    const std::string& DisplayName() const { return displayName; }
    // While the identity is pending this can still be the value loaded from storage.
    std::int32_t ContainerID() const { return identity.containerId; }

    // The dispatch members.
    std::string GetDataSources() const { return dataSourcesText; }
    void SetDataSources(const std::string& value);
    bool Open(const std::string& source);
    void Close(const std::string& source);
    bool IsOpen(const std::string& source);
    void GoTop(const std::string& source);
    void GoBottom(const std::string& source);
    void Skip(const std::string& source, std::int32_t count);
    void GoTo(const std::string& source, std::int32_t record);
    std::int32_t RecNo(const std::string& source);
    std::int32_t RecCount(const std::string& source);
    bool Bof(const std::string& source);
    bool Eof(const std::string& source);
    std::string Field(const std::string& source, const std::string& field);
    void SetField(const std::string& source, const std::string& field, const std::string& value);
    void Append(const std::string& source);
    void Delete(const std::string& source, bool deleted);
    bool Deleted(const std::string& source);
    void Flush(const std::string& source);
    void Undo(const std::string& source);
    void Refresh(const std::string& source);
    void Pack(const std::string& source);
    void Reindex(const std::string& source);
    bool SetTag(const std::string& source, const std::string& tag);
    std::string Tag(const std::string& source);
    bool Changed(const std::string& source);
    // The names of the data sources, in the order of DataSources, separated by CR LF.
    std::string DataSourceNames();

protected:
    // Protected, so that outside code cannot delete the control directly; its lifetime follows its
    // COM references.
    ~CVelkMasterCtrl() override;

private:
    // MasterSite.
    void ReportError(int code, const std::string& description) override;
    std::optional<SearchRequest> AskForSearch(const DataSource& source) override;
    void ShowNoMatch() override;
    void SourceMoved(DataSource& source) override;
    void SourceChanged(DataSource& source, int fieldNumber) override;

    DataSource& Source(const std::string& name);
    int FieldOf(DataSource& source, const std::string& field);
    void ApplyDataSources();
    void ReadFormFolder();
    void UpdateIdentity();
    void StartIfRunning();
    void WatchForChanges();

    Master master;
    // The list as it was last set or loaded, unparsed; this is what gets saved.
    std::string dataSourcesText;
    // Not empty at any time: an empty name from the container is replaced by this same default.
    std::string displayName = "VelkMaster";
    // Holds the ID given to the master; its `pending` flag holds back the start.
    ContainerIdentity identity;
    // Goes to true once, in StartIfRunning, and stays so; from then on ApplyDataSources starts new
    // sources itself.
    bool started = false;
    bool watching = false; // the timer that looks for others' changes runs
};

velk::control::COleControlModule& SarvelModule();
const velk::com::TypeLibrary& SarvelTypeLibrary();

} // namespace velk::sarvel
