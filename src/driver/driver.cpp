#include "driver/driver.h"

#include <optional>

#include "console/console.h"
#include "console/messages.h"
#include "listing/connections.h"
#include "listing/files.h"
#include "listing/line_conversion.h"
#include "listing/line_reader.h"
#include "listing/record_writer.h"
#include "text/text_field.h"

namespace tolvane {
namespace {

constexpr Piece k_usage = "tolvane needs one argument: name of file without extension";
constexpr Piece k_done = "Ok.";

/// The steps of a run by the numbers its reports show. Steps that cannot
/// fail have no number of their own: no report could carry it.
enum Statement : std::int16_t {
    k_test_count = 11,
    k_test_name = 13,
    k_announce = 18,
    k_open_listing = 19,
    k_open_result = 20,
    k_first_read = 22,
    k_write_record = 28,
    k_after_record = 29,
    k_next_read = 30,
};

}  // namespace

void run(Platform& platform, const ArgumentList& arguments) {
    Console console(platform);
    Connections connections(platform);
    console.register_closing_step(connections);
    Files files(console, connections);

    TextField<12> name;

    console.set_statement(k_test_count);
    if (arguments.count() <= 1) stop_with_message(console, k_usage);
    arguments.fetch(1, name);
    console.set_statement(k_test_name);
    if (equal(name.view(), " ")) stop_with_message(console, k_usage);

    std::int32_t stem_length = find_character(name.view(), '.') - 1;
    if (stem_length < 2) stem_length = 8;
    Piece stem = substring(name, 1, stem_length);

    console.set_statement(k_announce);
    announce(console, stem);
    console.set_statement(k_open_listing);
    files.open_listing(stem, ".lst");
    console.set_statement(k_open_result);
    files.open_result(stem, ".fr");

    console.set_statement(k_first_read);
    LineReader listing(files);
    RecordWriter result(files);
    for (;;) {
        std::optional<Piece> line = listing.next_line();
        console.set_statement(k_after_record);
        if (!line) break;
        if (std::optional<Piece> text = convert_line(*line)) {
            console.set_statement(k_write_record);
            result.write(*text);
            console.set_statement(k_after_record);
        }
        console.set_statement(k_next_read);
    }
    stop_with_message(console, k_done);
}

}  // namespace tolvane
