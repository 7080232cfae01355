// The entry point that registers every system window class of this library ("Edit", "ListBox",
// "ComboBox", "ComboLBox", "Button", "Static", "tooltips_class32") and makes message boxes that the
// driver leaves to the user dialogs.

#include "platform/widgets/SystemClasses.h"

#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/MessageBoxDialog.h"
#include "platform/widgets/Static.h"
#include "platform/widgets/ToolTip.h"

namespace velk::widgets {

void RegisterSystemClasses()
{
    RegisterEditClass();
    RegisterListBoxClasses();
    RegisterComboBoxClass();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterToolTipClass();
    InstallDialogMessageBox();
}

} // namespace velk::widgets
