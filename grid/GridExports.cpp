// The exports of the grid module over its module object.

#include "grid/GridCtrl.h"

VELK_CONTROL_MODULE_EXPORTS(velk::grid::GridModule())
