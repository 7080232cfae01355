#pragma once

// Message boxes as dialogs: the icon of the box's kind, the text (broken into lines at most
// 300 pixels wide; "&" shows as itself), and a centred row of buttons with the box's default
// button focused. Escape and closing answer IDCANCEL when the box has a Cancel button, and IDOK
// for a box with only an OK button; other boxes must be answered with one of their buttons.
//
// InstallDialogMessageBox makes it the modal box of MessageBox (platform/win/MessageBox.h) when
// the driver leaves a box to the user, as the window backend does.

#include "platform/win/MessageBox.h"

namespace velk::widgets {

// Runs the box modally; returns the id of the button that answered it.
int ShowDialogMessageBox(const win::MessageBoxRecord& box);
void InstallDialogMessageBox();

} // namespace velk::widgets
