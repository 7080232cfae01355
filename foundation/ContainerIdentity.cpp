/*
 * Settles the container identity while it is pending; an exit without a client site or a parent
 * window leaves it pending, so that a later call tries again.
 */
#include "foundation/ContainerIdentity.h"

namespace velk::foundation {

void DetermineContainerID(ContainerIdentity& identity, ContainerIdentitySource& source)
{
    if (!identity.containerIdPending)
        return;
    identity.ContainerID = 0;
    if (!source.RememberClientSite())
        return;
    std::optional<std::int32_t> container = source.ContainerObject();
    std::string displayName = source.AmbientDisplayName();
    if (!container && !displayName.empty()) {
        if (std::optional<std::int32_t> parent = source.ParentWindowHandle()) {
            identity.ContainerID = *parent;
            identity.containerIdPending = false;
        }
        return;
    }
    // Here a non-empty name implies a container, so it can be dereferenced; an empty name gives 1
    // even when a container was obtained.
    identity.ContainerID = displayName.empty() ? 1 : *container;
    if (container)
        source.ReleaseContainer();
    identity.containerIdPending = false;
}

} // namespace velk::foundation
