#include "input/ConcurrentDecode.h"

#include <algorithm>

namespace corvalen {

namespace {

// Thrown through the decoder when nobody reads the rows any more.
struct DecodeStopped {};

} // namespace

ConcurrentDecode::ConcurrentDecode(Load load) : thread_([this, load = std::move(load)] { run(load); }) {}

ConcurrentDecode::~ConcurrentDecode() { stop_.request_stop(); }

void ConcurrentDecode::run(const Load& load)
{
    try {
        const bool loaded = load(raster_, *this);
        finish(loaded, nullptr);
    } catch (const DecodeStopped&) {
        finish(false, nullptr);
    } catch (...) {
        finish(false, std::current_exception());
    }
}

void ConcurrentDecode::sized(const Raster&)
{
    const std::lock_guard lock(mutex_);
    hasSize_ = true;
    changed_.notify_all();
}

void ConcurrentDecode::decoded(int rows)
{
    if (stop_.stop_requested())
        throw DecodeStopped{};
    const std::lock_guard lock(mutex_);
    // The last row waits for the decoder's end: a failure after it (in the
    // file's closing part) still fails the picture before its table is done.
    rows_ = std::min(rows, raster_.height() - 1);
    changed_.notify_all();
}

void ConcurrentDecode::cutShort(int wholeRows)
{
    const std::lock_guard lock(mutex_);
    wholeRowsOfCut_ = wholeRows;
}

std::optional<int> ConcurrentDecode::wholeRowsOfCut()
{
    const std::lock_guard lock(mutex_);
    return wholeRowsOfCut_;
}

// A decoder that tells nothing (not a picture, or one that failed) still ends
// every wait: the raster is then whole, or there is a failure to throw.
void ConcurrentDecode::finish(bool loaded, std::exception_ptr failure)
{
    const std::lock_guard lock(mutex_);
    ended_ = true;
    loaded_ = loaded;
    failure_ = std::move(failure);
    if (loaded) {
        hasSize_ = true;
        rows_ = raster_.height();
    }
    changed_.notify_all();
}

void ConcurrentDecode::throwIfFailed() const
{
    if (failure_)
        std::rethrow_exception(failure_);
}

bool ConcurrentDecode::awaitSize()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return hasSize_ || ended_; });
    throwIfFailed();
    return hasSize_;
}

int ConcurrentDecode::awaitRows(int rows)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || rows_ >= rows || ended_; });
    throwIfFailed();
    return rows_;
}

} // namespace corvalen
