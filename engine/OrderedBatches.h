#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/JoiningThread.h"

namespace corvalen {

// Numbered batches filled in parallel and written in order: plan takes the
// next batch's share of the work (false when there is none left), encode
// does it on any thread, write hands it on, in plan order, on the calling
// thread. At most `slots` batches exist at once, so memory stays bounded
// whatever the total; the calling thread encodes too while it waits.
template <class Batch>
class OrderedBatches {
public:
    using Plan = std::function<bool(Batch&)>;
    using Step = std::function<void(Batch&)>;

    OrderedBatches(std::size_t slots, Plan plan, Step encode, Step write)
        : slots_(slots < 1 ? 1 : slots), plan_(std::move(plan)), encode_(std::move(encode)), write_(std::move(write))
    {
    }

    // helpers: threads besides the caller. An exception from any step stops
    // the others and is thrown here.
    void run(unsigned helpers)
    {
        {
            // Joined at the end of the block, after a failure has stopped them.
            std::vector<JoiningThread> threads;
            try {
                for (unsigned i = 0; i < helpers; ++i)
                    threads.emplace_back([this] { help(); });
                writeInOrder();
            } catch (...) {
                stopWith(std::current_exception());
            }
        }
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    enum class State { free, encoding, ready };
    // A cache line or more each: threads that encode neighbouring slots
    // never write to one line.
    struct alignas(64) Slot {
        Batch batch;
        State state = State::free;
    };

    Slot& slotOf(std::size_t number) { return slots_[number % slots_.size()]; }

    // Plans the next batch into a free slot; false when none is free or no work
    // is left. Called with the lock held.
    bool claim(std::size_t& number)
    {
        if (stopped_ || exhausted_ || planned_ - written_ == slots_.size())
            return false;
        Slot& slot = slotOf(planned_);
        if (!plan_(slot.batch)) {
            exhausted_ = true;
            changed_.notify_all();
            return false;
        }
        slot.state = State::encoding;
        number = planned_++;
        return true;
    }

    // Encodes a claimed batch outside the lock; an exception leaves with the lock released.
    void encode(std::unique_lock<std::mutex>& lock, std::size_t number)
    {
        Slot& slot = slotOf(number);
        lock.unlock();
        encode_(slot.batch);
        lock.lock();
        slot.state = State::ready;
        changed_.notify_all();
    }

    void help()
    {
        try {
            std::unique_lock lock(mutex_);
            while (!stopped_) {
                std::size_t number = 0;
                if (claim(number))
                    encode(lock, number);
                else if (exhausted_)
                    return;
                else
                    changed_.wait(lock);
            }
        } catch (...) {
            stopWith(std::current_exception());
        }
    }

    void writeInOrder()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (!stopped_ && !(written_ < planned_ && slotOf(written_).state == State::ready)) {
                if (exhausted_ && written_ == planned_)
                    return;
                std::size_t number = 0;
                if (claim(number))
                    encode(lock, number);
                else if (!(exhausted_ && written_ == planned_))
                    changed_.wait(lock);
            }
            if (stopped_)
                return;
            Slot& slot = slotOf(written_);
            lock.unlock();
            write_(slot.batch);
            lock.lock();
            slot.state = State::free;
            ++written_;
            changed_.notify_all();
        }
    }

    void stopWith(std::exception_ptr failure)
    {
        const std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = std::move(failure);
        stopped_ = true;
        changed_.notify_all();
    }

    std::vector<Slot> slots_;
    Plan plan_;
    Step encode_;
    Step write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t planned_ = 0;
    std::size_t written_ = 0;
    bool exhausted_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

} // namespace corvalen
