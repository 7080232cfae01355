// How a control on a form determines the form's ContainerID, the same way the master does.

#include "sarvel/ContainerIdentity.h"

namespace velk::sarvel {

namespace {

std::int32_t Low32(const void* pointer) { return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(pointer)); }

} // namespace

void DetermineContainerID(velk::control::COleControl& control, ContainerIdentity& identity)
{
    if (!identity.pending)
        return;
    identity.containerId = 0;
    velk::control::IOleClientSite* site = control.GetClientSite();
    if (!site)
        return;
    velk::com::ComPtr<velk::com::IUnknown> container;
    if (site->GetContainer(container.Receive()) != velk::com::S_OK)
        container = nullptr;
    std::string displayName = control.AmbientDisplayName();
    if (!container && !displayName.empty()) {
        if (!control.GetSafeHwnd())
            return; // the parent window is the identity; it is known once the window exists
        identity.containerId = Low32(control.GetParentWindow());
        identity.pending = false;
        return;
    }
    // With a non-empty name the container is not null here, since that case returned above.
    identity.containerId = displayName.empty() ? 1 : Low32(container.Get());
    identity.pending = false;
}

} // namespace velk::sarvel
