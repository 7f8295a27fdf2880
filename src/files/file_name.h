#pragma once

#include <cstddef>

#include "text/text_field.h"

namespace tolvane {

/// What a name stands for: a file on disk, or one of the devices that a
/// device word names in place of a file.
enum class Target { disk, console, error_stream, printer, null_device, serial_port };

/// The longest name the open keeps.
inline constexpr std::size_t k_name_limit = 81;

/// At most the first 81 characters of `name_text`, blanks around them removed.
Piece prepare_name(Piece name_text);

/// What `prepared` names: the device whose word is the text before its last
/// full stop (all of it when there is none), in any case; else a disk file.
Target target_named(Piece prepared);

/// The device word of `prepared`: the name cut just before its last full stop.
Piece device_word(Piece prepared);

/// The name as the file system gets it: blanks directly before the last full
/// stop are dropped, as on a file system of blank-padded 8.3 names, where
/// "abc     .lst" is "abc.lst". Writes into `storage` (at least
/// prepared.size() characters) and returns the text written.
Piece file_system_name(Piece prepared, char* storage);

/// The name an open of `name_text` connects under, and shows in its
/// reports: prepared, cut before the full stop for a device word, and
/// without the blanks before the last full stop for a file. Writes into
/// `storage` (at least k_name_limit characters) when it needs to.
Piece connection_name(Piece name_text, char* storage);

/// True when `a` and `b` are the same text, ignoring the case of ASCII letters.
bool same_name(Piece a, Piece b);

}  // namespace tolvane
