#pragma once

#include <string_view>

namespace tolvane {

/// A run of characters of a field or constant; a view, never a copy. Every
/// layer above the platform speaks of text as pieces; the platform's own
/// interface, which knows nothing of the tool's text, takes string views.
using Piece = std::string_view;

}  // namespace tolvane
