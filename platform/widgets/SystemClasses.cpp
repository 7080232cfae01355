#include "platform/widgets/SystemClasses.h"

#include "platform/widgets/ComboBox.h"
#include "platform/widgets/Edit.h"
#include "platform/widgets/ListBox.h"

namespace velk::widgets {

void RegisterSystemClasses()
{
    RegisterEditClass();
    RegisterListBoxClasses();
    RegisterComboBoxClass();
}

} // namespace velk::widgets
