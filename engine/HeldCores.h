#pragma once

namespace corvalen {

// The processor cores of the process, shared out among its work. Whoever
// runs conversions side by side (the converter's jobs) holds a core for each
// while it runs, and the engine starts helper threads only on the cores that
// nobody holds: parallel jobs and the engine's helpers together use the
// cores once, instead of jobs times cores threads.
class HeldCores {
public:
    // Takes up to `wanted` of the cores free at this moment, without waiting.
    explicit HeldCores(unsigned wanted);
    ~HeldCores();
    HeldCores(const HeldCores&) = delete;
    HeldCores& operator=(const HeldCores&) = delete;

    unsigned count() const { return count_; }

    // The machine's cores, 1 at least; 1 where the engine is built to keep to
    // the caller's thread (the fuzz targets, WebAssembly, built without threads).
    static unsigned machineCores();
    // The most helper threads the engine asks for: a core each but the
    // caller's. The fuzz build keeps to the caller's thread, so that an
    // input covers the same code every time it runs.
    static unsigned engineHelpers();

private:
    unsigned count_;
};

} // namespace corvalen
