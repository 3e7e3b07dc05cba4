#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "input/RowsDecoded.h"
#include "picture/Raster.h"

namespace corvalen {

// A picture decoded on a thread of its own while another reads the rows
// already decoded: a big picture's table is written while the picture is
// still being decoded.
class ConcurrentDecode final : private RowsDecoded {
public:
    // Fills the raster, telling the rows as it goes; false when the file is
    // no picture. Runs on the decoding thread.
    using Load = std::function<bool(Raster&, RowsDecoded&)>;

    explicit ConcurrentDecode(Load load);
    // A decode still running stops at the next rows it tells.
    ~ConcurrentDecode();
    ConcurrentDecode(const ConcurrentDecode&) = delete;
    ConcurrentDecode& operator=(const ConcurrentDecode&) = delete;

    // Waits until the raster has its size: true, or false when the file is
    // no picture. Throws the decoder's failure.
    bool awaitSize();
    // Waits until at least the first `rows` rows are final (the raster's
    // height at the most) and returns how many are. The whole raster is
    // final only once the decoder has ended. Throws the decoder's failure.
    int awaitRows(int rows);
    // The raster being filled: read only rows awaitRows has returned.
    const Raster& raster() const { return raster_; }
    // Of a file cut short, the rows that came whole; none for a whole file.
    // Known once awaitRows has returned the raster's height.
    std::optional<int> wholeRowsOfCut();

private:
    void sized(const Raster& raster) override;
    void decoded(int rows) override;
    void cutShort(int wholeRows) override;
    void run(const Load& load);
    void finish(bool loaded, std::exception_ptr failure);
    void throwIfFailed() const;

    Raster raster_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hasSize_ = false;
    bool ended_ = false;
    bool loaded_ = false;
    int rows_ = 0;
    std::optional<int> wholeRowsOfCut_;
    std::exception_ptr failure_;
    std::stop_source stop_;
    std::jthread thread_; // last: starts once everything above exists
};

} // namespace corvalen
