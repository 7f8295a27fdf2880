/*
 * Maps a variant to its build's code table, one switch case per listed variant; other values get
 * baseline WordScan.
 */
#include "driver/scan_code.h"

namespace tolvane {

const ScanCode& scan_code(ScanVariant variant) {
    switch (variant) {
#define TOLVANE_CODE_OF(name, build, vectors, ...) \
    case ScanVariant::name: return build::code_of<build::vectors>();
        TOLVANE_SCAN_VARIANTS(TOLVANE_CODE_OF)
#undef TOLVANE_CODE_OF
    }
    return baseline::code_of<baseline::WordScan>();
}

}  // namespace tolvane
