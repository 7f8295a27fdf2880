#include "support/fake_runs.h"

#include <algorithm>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "driver/statement.h"
#include "records/record_copy.h"
#include "records/record_writer.h"
#include "text/scan_vectors.h"

namespace tolvane_test {

using tolvane::number;
using tolvane::Statement;

int run_with(tolvane::FakePlatform& platform, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tolvane");
    return exit_status_of(
        [&] { tolvane::run(platform, tolvane::ArgumentList::from_entries(arguments)); });
}

std::ostream& operator<<(std::ostream& out, const FakeRunResult& run) {
    return out << "status " << run.status << ", output " << escaped(run.output) << ", errors "
               << escaped(run.errors) << ", result of " << run.result.size()
               << " bytes, listing of " << run.listing.size() << " bytes";
}

FakeRunResult left_by(tolvane::FakePlatform& platform, int status) {
    return FakeRunResult{status, platform.output, platform.errors, platform.files["ab.fr"].bytes,
                         platform.files["ab.lst"].bytes};
}

FakeRunResult run_on_ab(tolvane::FakePlatform& platform) {
    int status = run_with(platform, {"ab.x"});
    return left_by(platform, status);
}

std::string laid_out_report(std::int16_t statement, tolvane::Failure failure,
                            tolvane::Operation operation, tolvane::Piece name) {
    std::string text;
    tolvane::lay_out_report(statement, failure, operation, name,
                            [&](tolvane::Piece piece) { text += piece; });
    return text;
}

void choose_result_writes(tolvane::FakePlatform& platform, tolvane::ResultWrites writes) {
    platform.files["ab.lst"].kind = writes == tolvane::ResultWrites::gathered
                                        ? tolvane::FileKind::regular
                                        : tolvane::FileKind::other;
}

void use_scan_variant(tolvane::FakePlatform& platform, tolvane::ScanVariant variant) {
    platform.variables["TOLVANE_SCAN"] = tolvane::scan_variant_name(variant);
}

Layers::Layers(tolvane::FakePlatform& platform)
    : console(platform), connections(platform), files(console, connections) {
    console.register_closing_step(connections);
}

int open_files(Layers& layers, tolvane::Piece stem) {
    return exit_status_of([&] {
        layers.console.set_statement(number(Statement::open_listing));
        layers.files.open_listing(stem, ".lst");
        layers.console.set_statement(number(Statement::open_result));
        layers.files.open_result(stem, ".fr");
    });
}

void write_record(tolvane::RecordWriter& writer, std::string_view text) {
    // The writer copies a fixed number of bytes of the text's storage.
    char storage[tolvane::k_record_copy] = {};
    text.copy(storage, std::min(text.size(), sizeof storage));
    tolvane::write_record<tolvane::PlainScan>(writer, tolvane::Piece(storage, text.size()));
}

void end_after_records(Layers& layers, tolvane::RecordWriter& writer) {
    writer.finish();
    layers.console.set_statement(number(Statement::after_record));
    layers.console.end_run(0);
}

int write_and_end(Layers& layers, const std::vector<std::string>& records) {
    return exit_status_of([&] {
        tolvane::RecordWriter writer(layers.console, layers.files.result(),
                                     number(Statement::write_record));
        for (const std::string& record : records) write_record(writer, record);
        end_after_records(layers, writer);
    });
}

int open_and_write(Layers& layers, const std::vector<std::string>& records) {
    int status = open_files(layers);
    return status != k_not_ended ? status : write_and_end(layers, records);
}

std::function<std::size_t(std::size_t asked)> read_sizes(Reads reads, std::uint64_t seed) {
    return [reads, random = Random(seed)](std::size_t asked) mutable -> std::size_t {
        switch (reads) {
            case Reads::whole_blocks: return asked;
            case Reads::cut_anywhere:
                return random.one_in(4) ? asked
                                        : 1 + random.below(static_cast<std::uint32_t>(asked));
            case Reads::a_few_bytes: return 1 + random.below(16);
        }
        return asked;
    };
}

std::function<std::size_t(std::size_t asked)> reads_of_at_most(std::size_t size) {
    return [size](std::size_t asked) { return std::min(asked, size); };
}

std::string repeated(std::string_view text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

}  // namespace tolvane_test
