#include "listing/terminal_reader.h"

#include <algorithm>

#include "listing/record_reader.h"

namespace tolvane {
namespace {

constexpr std::size_t k_columns = ListingRecord::k_length;

bool only_filler(Piece bytes) { return std::all_of(bytes.begin(), bytes.end(), is_filler); }

}  // namespace

std::int16_t read_terminal_line(Files& files, Connection& connection, ListingRecord& record) {
    Console& console = files.console();
    // The prompt for a line starts on a line of its own.
    if (connection.terminal_console) console.end_pending_line();
    Piece delivery = files.read_block(connection);
    if (delivery.empty()) {
        connection.input_ended = true;
        return k_end_of_input;
    }
    char text[k_columns];
    std::size_t text_length = std::min(delivery.find_first_of("\r\n"), delivery.size());
    text_length = std::min(text_length, k_columns);
    delivery.copy(text, text_length);

    bool filler_only = true;
    char ending[2] = {};  // the line's last two bytes before its LF
    std::size_t ending_length = 0;
    for (;;) {
        filler_only = filler_only && only_filler(delivery);
        Piece body = delivery.back() == '\n' ? delivery.substr(0, delivery.size() - 1) : delivery;
        for (char c : body.substr(body.size() > 2 ? body.size() - 2 : 0)) {
            ending[0] = ending[1];
            ending[1] = c;
            ending_length = std::min<std::size_t>(ending_length + 1, 2);
        }
        // A full delivery without the LF is followed by the rest of its line,
        // which the terminal holds ready; a line that Ctrl-D pushed out at
        // exactly this length has no rest, and the next line is the user's.
        if (delivery.back() == '\n' || delivery.size() < connection.block_size) break;
        if (!files.platform().input_waiting(connection.handle)) break;
        delivery = files.read_block(connection);
        if (delivery.empty()) break;
    }
    Piece last = Piece(ending + 2 - ending_length, ending_length);
    if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
    bool ends_with_ctrl_z = !last.empty() && last.back() == '\x1a';
    if (filler_only || ends_with_ctrl_z) {
        connection.input_ended = true;
        return k_end_of_input;
    }
    assign(record, Piece(text, text_length));
    // Enter has ended the line on the screen.
    if (connection.terminal_console) console.set_line_pending(false);
    return 0;
}

}  // namespace tolvane
