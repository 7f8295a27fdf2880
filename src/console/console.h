#pragma once

#include <cstddef>
#include <cstdint>

#include "console/failure_report.h"
#include "platform/platform.h"
#include "text/text_field.h"

namespace tolvane {

/// The step the end-of-run sequence runs first: closing the files.
class ClosingStep {
public:
    virtual void close_files() = 0;

protected:
    ~ClosingStep() = default;
};

/// Standard output, the line end it owes, the driver's statement number and
/// the end of every run.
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

    /// Writes "Result will be stored in " stem ".fr" and owes its line end.
    void announce(Piece stem);

    /// Writes `message` on a line of its own and ends the run with status 0.
    [[noreturn]] void stop_with_message(Piece message);

    /// Closes the files, writes the line end still owed, ends the process.
    [[noreturn]] void end_run(int status);

    /// Whether a console line waits for its CR LF.
    bool line_pending() const { return line_pending_; }
    void set_line_pending(bool pending) { line_pending_ = pending; }

    /// Writes `bytes` to standard output; a refused write reports against
    /// `name` under the write frame.
    void write_checked(Piece bytes, Piece name);

    /// Writes the owed CR LF, if any, without checking; the line stays pending.
    void end_pending_line();

    /// `size` bytes of memory; when there are none, reports the failure
    /// against the operation that needs them.
    void* allocate(std::size_t size, Operation operation, std::initializer_list<Piece> name = {});

private:
    void write_unchecked(Piece bytes);

    Platform& platform_;
    ClosingStep* closing_step_ = nullptr;
    std::int16_t statement_ = 0;
    bool line_pending_ = false;
};

/// Memory obtained through the console, given back when this goes away.
class Allocation {
public:
    Allocation(Console& console, std::size_t size, Operation operation,
               std::initializer_list<Piece> name = {})
        : platform_(console.platform()), memory_(console.allocate(size, operation, name)),
          size_(size) {}
    ~Allocation() { platform_.release(memory_); }
    Allocation(const Allocation&) = delete;
    Allocation& operator=(const Allocation&) = delete;

    char* data() const { return static_cast<char*>(memory_); }
    std::size_t size() const { return size_; }

private:
    Platform& platform_;
    void* memory_;
    std::size_t size_;
};

}  // namespace tolvane
