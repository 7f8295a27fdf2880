#include "driver/driver.h"

#include "console/console.h"
#include "console/messages.h"
#include "driver/listing_name.h"
#include "driver/scan_code.h"
#include "driver/statement.h"
#include "files/connections.h"
#include "files/files.h"
#include "records/record_writer.h"
#include "text/scan_variant.h"
#include "text/text_field.h"

namespace tolvane {
namespace {

constexpr Piece k_usage = "tolvane needs one argument: name of file without extension";
constexpr Piece k_done = "Ok.";
constexpr Piece k_scan_trace = "tolvane: scanning code ";

/// The code of the scanning variant the run uses: TOLVANE_SCAN's, where the
/// processor has it. With TOLVANE_SCAN_TRACE set, the run first says on
/// standard error whose code it is, so that a test or a benchmark that
/// forces a variant can tell that it ran.
const ScanCode& chosen_scan_code(Platform& platform, Console& console) {
    const ScanCode& code =
        scan_code(choose_scan_variant(platform.environment("TOLVANE_SCAN"), this_processor()));
    if (platform.environment("TOLVANE_SCAN_TRACE")) {
        console.note_unchecked({k_scan_trace, scan_variant_name(code.variant)});
    }
    return code;
}

}  // namespace

void run(Platform& platform, const ArgumentList& arguments) {
    Console console(platform);
    Connections connections(platform);
    console.register_closing_step(connections);
    Files files(console, connections);
    const ScanCode& scan = chosen_scan_code(platform, console);

    NameField name;

    console.set_statement(number(Statement::test_count));
    if (arguments.count() <= 1) stop_with_message(console, k_usage);
    arguments.fetch(1, name);
    console.set_statement(number(Statement::test_name));
    if (equal(name.view(), " ")) stop_with_message(console, k_usage);

    Piece stem = stem_of(name);

    console.set_statement(number(Statement::announce));
    announce(console, stem);
    console.set_statement(number(Statement::open_listing));
    files.open_listing(stem, k_listing_suffix);
    console.set_statement(number(Statement::open_result));
    files.open_result(stem, k_result_suffix);

    console.set_statement(number(Statement::first_read));
    // Writes fail under the number of the step that writes a record, which
    // the console does not go through for each record.
    RecordWriter result(console, files.result(), number(Statement::write_record));
    scan.convert_listing(console, files.listing(), result);
    result.finish();
    console.set_statement(number(Statement::after_record));
    stop_with_message(console, k_done);
}

}  // namespace tolvane
