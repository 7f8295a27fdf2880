#pragma once

#include "platform/platform.h"

namespace tolvane {

/// Splits a whole Windows command line at the end of the program's name:
/// a name that starts with a double quote runs to the next one, which is
/// dropped, and any other name to the first blank or tab.
RawCommandLine split_program_name(std::string_view command_line);

}  // namespace tolvane
