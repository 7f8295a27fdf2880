/*
 * Works out which device or disk file a name stands for and the text to connect under.
 * prepare_name cuts and trims first, and the later steps work on its result: target_named looks up
 * the part before the last full stop, and connection_name returns that part or the disk form. Only
 * the disk form is written into the caller's storage; other results are views into the argument,
 * which must outlive them.
 */
#include "files/file_name.h"

#include <array>

#include "text/bytes.h"

namespace tolvane {
namespace {

struct DeviceWord {
    Piece word;
    Target target;
};

constexpr std::array<DeviceWord, 9> k_device_words{{
    {"CON", Target::console},
    {"USER", Target::console},
    {"ERR", Target::error_stream},
    {"PRN", Target::printer},
    {"LPT1", Target::printer},
    {"NUL", Target::null_device},
    {"COM1", Target::serial_port},
    {"AUX", Target::serial_port},
    {"LINE", Target::serial_port},
}};

}  // namespace

Piece prepare_name(Piece name_text) {
    // The cut comes before the trimming, so leading blanks count towards the 81 characters.
    Piece name = name_text.substr(0, k_name_limit);
    std::size_t first = name.find_first_not_of(k_blank);
    if (first == Piece::npos) return name.substr(0, 0);
    std::size_t last = name.find_last_not_of(k_blank);
    return name.substr(first, last - first + 1);
}

Piece device_word(Piece prepared) {
    return prepared.substr(0, prepared.rfind(k_full_stop));
}

Target target_named(Piece prepared) {
    Piece word = device_word(prepared);
    // Each word in the table has three or four characters, so any other length is a disk name.
    if (word.size() < 3 || word.size() > 4) return Target::disk;
    for (const DeviceWord& entry : k_device_words) {
        if (same_name(word, entry.word)) return entry.target;
    }
    return Target::disk;
}

Piece file_system_name(Piece prepared, char* storage) {
    std::size_t stop = prepared.rfind(k_full_stop);
    if (stop == Piece::npos) stop = prepared.size();
    Piece before = prepared.substr(0, stop);
    std::size_t kept = before.find_last_not_of(k_blank);
    // "abc     .lst" has stop 8 and kept 2, so head is 3 and the result "abc.lst".
    std::size_t head = kept == Piece::npos ? 0 : kept + 1;
    if (stop == prepared.size()) head = stop;  // no full stop: nothing is dropped
    Piece tail = prepared.substr(stop);
    prepared.copy(storage, head);
    tail.copy(storage + head, tail.size());
    return Piece(storage, head + tail.size());
}

Piece connection_name(Piece name_text, char* storage) {
    Piece prepared = prepare_name(name_text);
    return target_named(prepared) != Target::disk ? device_word(prepared)
                                                  : file_system_name(prepared, storage);
}

bool same_name(Piece a, Piece b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    }
    return true;
}

}  // namespace tolvane
