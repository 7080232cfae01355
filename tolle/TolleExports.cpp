// The exports of the tolle module over its module object.

#include "tolle/TolleCtrl.h"

VELK_CONTROL_MODULE_EXPORTS(velk::tolle::TolleModule())
