#pragma once

#include <cstddef>

namespace tolvane {

/// Readable bytes that padded storage keeps before and after the bytes it
/// holds, for the scanning code (scan.h), whose loads may reach past them
/// and mask off whatever they find there.
inline constexpr std::size_t k_padding_before = 32;
inline constexpr std::size_t k_padding_after = 128;

}  // namespace tolvane
