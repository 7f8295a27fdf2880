#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "console/report.h"
#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

/// The step the end-of-run sequence runs first: closing the files. It is
/// an object that can neither report nor end the run, so the sequence never
/// finds it in the middle of an operation, and nothing it does comes back
/// into the sequence.
class ClosingStep {
public:
    /// Closes everything, reporting nothing; hands back the first failure
    /// that lost result data, for the end of the run to report.
    virtual std::optional<ClosingFailure> close_files() = 0;

protected:
    ~ClosingStep() = default;
};

/// The state every run shares: the driver's statement number, the console
/// line that owes its line end, and the end of the run.
class Console {
public:
    explicit Console(Platform& platform) : platform_(platform) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    Platform& platform() { return platform_; }

    /// The number of the driver's step now running; 0 before the first.
    std::int16_t statement() const { return statement_; }
    void set_statement(std::int16_t statement) { statement_ = statement; }

    /// The step that the end-of-run sequence runs before anything else.
    void register_closing_step(ClosingStep& step) { closing_step_ = &step; }

    /// The end-of-run sequence, the only place the process ends: closes the
    /// files (reporting a failure there, which makes the status 1), writes
    /// the line end still owed and exits with `status`.
    [[noreturn]] void end_run(int status) { end_run(status, statement_); }
    /// As end_run, where a report at the closing is to carry `statement`.
    [[noreturn]] void end_run(int status, std::int16_t statement);

    /// Whether a console line waits for its CR LF.
    bool line_pending() const { return line_pending_; }
    void set_line_pending(bool pending) { line_pending_ = pending; }

    /// Writes the owed CR LF, if any, without checking; the line stays pending.
    void end_pending_line();

    /// Writes `bytes` to standard output and ignores a failure.
    void write_unchecked(Piece bytes);
    /// Writes `parts` as one line to standard error and ignores a failure:
    /// a note for whoever runs the tool by hand, outside its protocol.
    void note_unchecked(std::initializer_list<Piece> parts);

private:
    Platform& platform_;
    ClosingStep* closing_step_ = nullptr;
    std::int16_t statement_ = 0;
    bool line_pending_ = false;
};

}  // namespace tolvane
