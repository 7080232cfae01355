// The exports of the test control module: the standard ones over the module of TestControl.cpp.

#include "tests/control/TestControl.h"

VELK_CONTROL_MODULE_EXPORTS(velk::control::test::TestModule())
