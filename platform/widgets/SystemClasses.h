#pragma once

// The entry point that registers every system window class of this library ("Edit",
// "ListBox", "ComboBox", "ComboLBox", "Button", "Static", "tooltips_class32") and makes message
// boxes that the driver leaves to the user dialogs. A host or a test calls it once after
// installing a backend; calling it again does nothing.

namespace velk::widgets {

void RegisterSystemClasses();

} // namespace velk::widgets
