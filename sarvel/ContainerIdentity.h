#pragma once

// The identity of the form that holds a control, as every control on it determines it, so that
// the master and the controls on one form agree on their ContainerID.

#include <cstdint>

#include "platform/control/OleControl.h"

namespace velk::sarvel {

struct ContainerIdentity {
    std::int32_t containerId = 0;
    bool pending = true; // not yet determined for the current site
};

// Runs the determination on `control` while `identity.pending` is set:
// 0 until a site is known; with a site but no container object and a non-empty display name,
// the handle of the control window's parent (pending while the window does not exist); else
// the container object's address as a 32-bit value (1 when the display name is empty).
void DetermineContainerID(velk::control::COleControl& control, ContainerIdentity& identity);

} // namespace velk::sarvel
