#pragma once

// ContainerID: the identity of the form that holds a control, which the control hands to the
// master when it links, so that it finds the master of its own form. It is determined once per
// client site, at the end of every property exchange and at the start of every paint while it
// is pending; the value loaded from storage matters only until a site is known.

#include <cstdint>
#include <optional>
#include <string>

namespace velk::foundation {

// What the steps ask of the control and its site, in the order they ask it.
class ContainerIdentitySource {
public:
    // Gets the client site and remembers it; false when the control has none yet.
    virtual bool RememberClientSite() = 0;
    // The site's container object as a 32-bit identity (its address), or nothing when the site
    // offers none. A container object obtained here is released by ReleaseContainer.
    virtual std::optional<std::int32_t> ContainerObject() = 0;
    virtual void ReleaseContainer() = 0;
    virtual std::string AmbientDisplayName() = 0;
    // The handle of the control window's parent window, or nothing while the control has no
    // window.
    virtual std::optional<std::int32_t> ParentWindowHandle() = 0;

protected:
    ~ContainerIdentitySource() = default;
};

struct ContainerIdentity {
    std::int32_t ContainerID = 0;
    bool containerIdPending = true;
};

// The six steps. Without a container object but with a display name, the form is the window
// that holds the control, which must exist; without a display name the identity is 1.
void DetermineContainerID(ContainerIdentity& identity, ContainerIdentitySource& source);

} // namespace velk::foundation
