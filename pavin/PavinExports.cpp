// The exports of the pavin module over its module object.

#include "pavin/PavinCtrl.h"

VELK_CONTROL_MODULE_EXPORTS(velk::pavin::PavinModule())
