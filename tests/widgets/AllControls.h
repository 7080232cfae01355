#pragma once

// One dialog template with every kind of control the platform offers: labels (left, right,
// centred, with tab columns), an edit, a group box with automatic radio buttons, check boxes
// (one disabled), a black and an etched frame, an icon, a list box, a drop-down list and the
// OK and Cancel buttons. Ids: edit 200, radios 201-203, check boxes 204 and 205, the centred
// label 206, the icon 207, the tab label 208, the list 209, the combo box 210.

#include "platform/win/DialogTemplate.h"

namespace velk::widgets::test {

win::DialogTemplate AllControlsTemplate();

} // namespace velk::widgets::test
