#include "driver/driver.h"

#include "console/console.h"
#include "listing/file_name.h"
#include "listing/files.h"
#include "listing/line_filter.h"
#include "listing/record_reader.h"
#include "listing/record_writer.h"
#include "text/text_field.h"

namespace tolvane {
namespace {

constexpr Piece k_usage = "tolvane needs one argument: name of file without extension";
constexpr Piece k_done = "Ok.";

/// Opens `unit` under the fresh text stem + suffix, which lives only for the open.
void open_named(Files& files, std::int16_t unit, Piece stem, Piece suffix) {
    std::size_t length = concatenated_length({stem, suffix});
    // A report that there is no memory for the name still shows the name as
    // the open would have used it; a stem has at most 11 characters.
    char joined[k_name_limit];
    char shown_storage[k_name_limit];
    Piece shown = connection_name(concatenate({stem, suffix}, joined), shown_storage);
    Allocation storage(files.console(), length, Operation::open, {shown});
    Piece name = concatenate({stem, suffix}, std::span<char>(storage.data(), length));
    files.open_file(unit, name);
}

}  // namespace

void run(Platform& platform, const ArgumentList& arguments) {
    Console console(platform);
    Files files(console);
    console.register_closing_step(files);

    TextField<12> name;
    ListingRecord record;
    SourceField source;

    // The statement numbers name the step now running in failure reports.
    console.set_statement(10);
    std::int32_t count = arguments.count();
    console.set_statement(11);
    if (count <= 1) console.stop_with_message(k_usage);
    console.set_statement(12);
    std::int16_t fetch_status = 0;
    arguments.fetch(1, name, fetch_status);
    console.set_statement(13);
    if (equal(name.view(), " ")) console.stop_with_message(k_usage);

    console.set_statement(15);
    std::int32_t stem_length = find_character(name.view(), '.') - 1;
    console.set_statement(16);
    if (stem_length < 2) stem_length = 8;
    Piece stem = substring(name, 1, stem_length);

    console.set_statement(18);
    console.announce(stem);
    console.set_statement(19);
    open_named(files, k_listing_unit, stem, ".lst");
    console.set_statement(20);
    open_named(files, k_result_unit, stem, ".fr");

    console.set_statement(22);
    for (;;) {
        std::int16_t read_status = read_listing_record(files, record);
        console.set_statement(29);
        if (read_status == -1) break;
        console.set_statement(23);
        std::int32_t length = filter_record(record, source);
        if (length > 0) {
            console.set_statement(28);
            write_result_record(files, substring(source, 1, length));
            console.set_statement(29);
        }
        console.set_statement(30);
    }
    console.stop_with_message(k_done);
}

}  // namespace tolvane
