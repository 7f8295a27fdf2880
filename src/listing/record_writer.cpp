#include "listing/record_writer.h"

#include <algorithm>
#include <cstring>

namespace tolvane {
namespace {

void append(Files& files, Connection& connection, Piece bytes) {
    while (!bytes.empty()) {
        if (connection.block_count == connection.block_size) {
            files.write_out(connection, Operation::write);
        }
        std::size_t room = connection.block_size - connection.block_count;
        std::size_t taken = std::min(room, bytes.size());
        std::memcpy(connection.block + connection.block_count, bytes.data(), taken);
        connection.block_count += taken;
        bytes.remove_prefix(taken);
    }
}

}  // namespace

void write_result_record(Files& files, Piece text) {
    Connection& connection = files.connection(k_result_unit);
    files.prepare_to_write(connection);
    append(files, connection, text);
    append(files, connection, "\r\n");
}

}  // namespace tolvane
