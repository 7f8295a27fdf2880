// The variants of the conversion loop that need no more than every
// processor of their kind has, and the one choice between all of them.
#include "driver/conversion.h"

#include "driver/conversion_loop.h"
#include "text/scan_vectors.h"

namespace tolvane {

#if defined(TOLVANE_X86_64)
/// Built for AVX2 in a file of its own.
void convert_listing_avx2(Console& console, ListingConnection& listing, RecordWriter& result);
#endif

void convert_listing(ScanVariant variant, Console& console, ListingConnection& listing,
                     RecordWriter& result) {
    switch (variant) {
        case ScanVariant::plain: return convert_listing<PlainScan>(console, listing, result);
#if defined(TOLVANE_X86_64)
        case ScanVariant::sse2: return convert_listing<Sse2Scan>(console, listing, result);
        case ScanVariant::avx2: return convert_listing_avx2(console, listing, result);
#elif defined(TOLVANE_AARCH64)
        case ScanVariant::neon: return convert_listing<NeonScan>(console, listing, result);
#endif
    }
}

}  // namespace tolvane
