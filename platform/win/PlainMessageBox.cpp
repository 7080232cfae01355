#include "platform/win/MessageBox.h"

namespace velk::win {

int ShowPlainMessageBox(const MessageBoxRecord& box) { return MessageBoxDefaultButton(box.style); }

} // namespace velk::win
