#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

#include "picture/Raster.h"

namespace corvalen {

// Where the engine reads the picture: a finished raster, or one still being
// filled from the top while it is converted.
class RowSource {
public:
    // Waits until at least the first `rows` rows hold their final pixels and
    // returns how many do; a failure it throws ends the conversion.
    using AwaitRows = std::function<int(int rows)>;

    // A finished raster: every row is ready.
    RowSource(const Raster& raster) : raster_(raster) {} // NOLINT(google-explicit-constructor): a raster is a source
    RowSource(const Raster& raster, AwaitRows awaitRows) : raster_(raster), awaitRows_(std::move(awaitRows)) {}

    const Raster& raster() const { return raster_; }
    bool finished() const { return !awaitRows_; }
    // See AwaitRows; a finished raster answers its height at once.
    int awaitRows(int rows) const { return awaitRows_ ? awaitRows_(rows) : raster_.height(); }
    const AwaitRows& rowWaiter() const { return awaitRows_; }

private:
    const Raster& raster_;
    AwaitRows awaitRows_;
};

// A source's rows awaited from several threads at once (bands of a picture
// surveyed on threads of their own): the source is asked by one thread at a
// time and only past the rows any of them has learnt are ready, so that most
// bands read a count in memory and a source is never asked twice for a row.
class SharedRowWait {
public:
    explicit SharedRowWait(const RowSource& source)
        : source_(source), ready_(source.finished() ? source.raster().height() : 0)
    {
    }

    // Returns once the first `rows` rows are final.
    void await(int rows)
    {
        if (ready_.load(std::memory_order_acquire) >= rows)
            return;
        const std::lock_guard lock(asking_);
        if (ready_.load(std::memory_order_relaxed) < rows)
            ready_.store(source_.awaitRows(rows), std::memory_order_release);
    }

private:
    const RowSource& source_;
    std::atomic<int> ready_;
    std::mutex asking_;
};

// Told how many pixel rows are written so far, after every row or block of
// equal rows, in order; for a progress display. Changes nothing in the output.
using RowsEncoded = std::function<void(int rowsEncoded)>;

} // namespace corvalen
