#include "driver/driver.h"

#include "console/console.h"
#include "console/messages.h"
#include "driver/conversion.h"
#include "driver/statement.h"
#include "files/connections.h"
#include "files/files.h"
#include "records/record_writer.h"
#include "text/bytes.h"
#include "text/scan_variant.h"
#include "text/text_field.h"

namespace tolvane {
namespace {

constexpr Piece k_usage = "tolvane needs one argument: name of file without extension";
constexpr Piece k_done = "Ok.";

}  // namespace

void run(Platform& platform, const ArgumentList& arguments) {
    Console console(platform);
    Connections connections(platform);
    console.register_closing_step(connections);
    Files files(console, connections);

    TextField<12> name;

    console.set_statement(number(Statement::test_count));
    if (arguments.count() <= 1) stop_with_message(console, k_usage);
    arguments.fetch(1, name);
    console.set_statement(number(Statement::test_name));
    if (equal(name.view(), " ")) stop_with_message(console, k_usage);

    std::int32_t stem_length = find_character(name.view(), k_full_stop) - 1;
    if (stem_length < 2) stem_length = 8;
    Piece stem = substring(name, 1, stem_length);

    console.set_statement(number(Statement::announce));
    announce(console, stem);
    console.set_statement(number(Statement::open_listing));
    files.open_listing(stem, ".lst");
    console.set_statement(number(Statement::open_result));
    files.open_result(stem, ".fr");

    console.set_statement(number(Statement::first_read));
    // Writes fail under the number of the step that writes a record, which
    // the console does not go through for each record.
    RecordWriter result(console, files.result(), number(Statement::write_record));
    ScanVariant scan = choose_scan_variant(platform.environment("TOLVANE_SCAN"), this_processor());
    convert_listing(scan, console, files.listing(), result);
    result.finish();
    console.set_statement(number(Statement::after_record));
    stop_with_message(console, k_done);
}

}  // namespace tolvane
