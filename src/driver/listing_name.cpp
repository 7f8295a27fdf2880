/*
 * Works out from the first argument what a run would read. The argument is fetched into a
 * 12-character field; a blank field means usage, and otherwise its stem plus the listing suffix
 * decides both target and name.
 */
#include "driver/listing_name.h"

#include "text/bytes.h"

namespace tolvane {

Piece stem_of(const NameField& name) {
    // "ab.x" has its full stop at 3, giving 2; "a.x" gives 1 and takes 8 instead.
    std::int32_t stem_length = find_character(name.view(), k_full_stop) - 1;
    if (stem_length < 2) stem_length = 8;
    return substring(name, 1, stem_length);
}

namespace {

/// What a run that only prints its usage reads: nothing.
ListingName usage_only() {
    return ListingName{.usage = true, .target = Target::disk, .name = {}};
}

}  // namespace

ListingName listing_name(const ArgumentList& arguments) {
    NameField name;
    if (arguments.count() <= 1) return usage_only();
    arguments.fetch(1, name);
    if (equal(name.view(), " ")) return usage_only();

    std::string text(stem_of(name));
    text += k_listing_suffix;
    char storage[k_name_limit];
    Piece prepared = prepare_name(text);
    return ListingName{.usage = false,
                       .target = target_named(prepared),
                       .name = std::string(connection_name(text, storage))};
}

}  // namespace tolvane
