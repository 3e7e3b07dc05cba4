#include "output/TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace corvalen {

namespace {

// The table the signal handler reads. A handler may only use what is
// async-signal-safe, so it is fixed in size, never allocates, and a slot is
// published by storing its folder last: a handler that sees the folder sees
// the whole name.
struct Slot {
    std::atomic<bool> claimed{false};
    std::atomic<int> folder{-1};
    char name[maxTemporaryNameLength + 1] = {};
};

// More than the converter's largest number of parallel jobs.
constexpr int slotCount = 1100;
Slot slots[slotCount];

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

constexpr int cleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporariesAndEnd(int signal)
{
    for (Slot& slot : slots) {
        const int folder = slot.folder.load(std::memory_order_acquire);
        if (folder >= 0)
            ::unlinkat(folder, slot.name, 0);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    ::sigaction(signal, &standard, nullptr);
    // Blocked until this handler returns; then the default action ends the
    // process with the status the signal would have given.
    ::raise(signal);
}

void cleanUpOnSignals()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal : cleanedSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0)
                continue;
            const bool standard = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL;
            if (!standard)
                continue;
            struct sigaction cleaning {};
            cleaning.sa_handler = removeTemporariesAndEnd;
            sigemptyset(&cleaning.sa_mask);
            for (const int other : cleanedSignals)
                sigaddset(&cleaning.sa_mask, other);
            ::sigaction(signal, &cleaning, nullptr);
        }
    });
}

int claimSlot()
{
    using namespace std::chrono_literals;
    for (;;) {
        for (int i = 0; i < slotCount; ++i) {
            bool expected = false;
            if (slots[i].claimed.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
                return i;
        }
        // Every slot in use: wait for a writer to finish rather than write
        // a file no signal could clean up.
        std::this_thread::sleep_for(1ms);
    }
}

void releaseSlot(int slot)
{
    slots[slot].folder.store(-1, std::memory_order_release);
    slots[slot].claimed.store(false, std::memory_order_release);
}

// "." + the start of the target's name + "." + random letters: recognisable
// beside its target, and never longer than maxTemporaryNameLength bytes
// however long the target's name is.
void makeName(char* name, std::string_view targetName)
{
    constexpr std::size_t randomLength = 8;
    constexpr std::size_t keptLength = maxTemporaryNameLength - randomLength - 2;
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[randomLength];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        thread_local std::mt19937 fallback(std::random_device{}());
        for (unsigned char& byte : random)
            byte = static_cast<unsigned char>(fallback());
    }
    const std::string_view kept = targetName.substr(0, keptLength);
    char* out = name;
    *out++ = '.';
    out = std::copy(kept.begin(), kept.end(), out);
    *out++ = '.';
    for (const unsigned char byte : random)
        *out++ = letters[byte % (sizeof letters - 1)];
    *out = '\0';
}

} // namespace

TemporaryFile::TemporaryFile(int folderFd, std::string_view targetName, mode_t mode) : folder_(folderFd)
{
    cleanUpOnSignals();
    slot_ = claimSlot();
    Slot& slot = slots[slot_];
    for (int attempt = 0; attempt < 100; ++attempt) {
        makeName(slot.name, targetName);
        // Listed before it exists, so no signal can come between the two.
        slot.folder.store(folder_, std::memory_order_release);
        file_ = Descriptor(::openat(folder_, slot.name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (file_.valid())
            return;
        error_ = errno;
        // Someone else's file under this name: never ours to remove.
        slot.folder.store(-1, std::memory_order_release);
        if (error_ != EEXIST)
            break;
    }
    releaseSlot(slot_);
    slot_ = -1;
}

TemporaryFile::~TemporaryFile()
{
    file_.close();
    if (slot_ >= 0) {
        ::unlinkat(folder_, slots[slot_].name, 0);
        releaseSlot(slot_);
    }
}

const char* TemporaryFile::name() const { return slot_ >= 0 ? slots[slot_].name : ""; }

void TemporaryFile::kept()
{
    if (slot_ >= 0)
        releaseSlot(slot_);
    slot_ = -1;
}

} // namespace corvalen
