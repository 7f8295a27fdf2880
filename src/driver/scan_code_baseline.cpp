// The scanning code of the variants that need no more than every processor
// of its kind has.
#define TOLVANE_BUILDING_BASELINE 1

#include "driver/scan_code_of.h"
