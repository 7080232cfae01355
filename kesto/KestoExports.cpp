// The exports of the kesto module over its module object.

#include "kesto/KestoCtrl.h"

VELK_CONTROL_MODULE_EXPORTS(velk::kesto::KestoModule())
