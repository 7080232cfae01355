// The exports of the tiny control's module: the standard ones over its module object.

#include "tests/foundation/TinyControl.h"

VELK_CONTROL_MODULE_EXPORTS(velk::foundation::test::TinyModule())
