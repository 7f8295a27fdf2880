#pragma once

#include <optional>

#include "console/console.h"
#include "files/connection.h"
#include "platform/platform.h"

namespace tolvane {

/// The run's two file connections, the listing and the result, each made
/// once by its open and closed only by the end of the run, which runs
/// close_files. Nothing here holds the console: nothing here can report or
/// end the run, so the end of the run never finds this in the middle of an
/// operation of its own.
class Connections final : public ClosingStep {
public:
    explicit Connections(Platform& platform) : platform_(platform) {}
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    /// Empty until their opens succeed; the listing is opened first.
    std::optional<ListingConnection> listing;
    std::optional<ResultConnection> result;

    /// Closes the listing, then writes out and closes the result, reporting
    /// nothing: a loss of result data is handed back to be reported.
    std::optional<ClosingFailure> close_files() override;

private:
    Platform& platform_;
};

}  // namespace tolvane
