#pragma once

#include <string>

#include "driver/command_line.h"
#include "files/file_name.h"
#include "text/text_field.h"

namespace tolvane {

/// The field that argument 1 is fetched into.
using NameField = TextField<12>;

/// What the stem is followed by in the names of the two files.
inline constexpr Piece k_listing_suffix = ".lst";
inline constexpr Piece k_result_suffix = ".fr";

/// The stem of `name`: what stands before its first full stop, or its first
/// 8 characters, blanks included, when it has none or it stands in
/// position 1 or 2.
Piece stem_of(const NameField& name);

/// What a run with `arguments` reads its listing from, as the run itself
/// finds it: nothing when it only prints its usage, else the target, and
/// for a file the name the file system is given.
struct ListingName {
    bool usage = false;
    Target target = Target::disk;
    std::string name;
};
ListingName listing_name(const ArgumentList& arguments);

}  // namespace tolvane
