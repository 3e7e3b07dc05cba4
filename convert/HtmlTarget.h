#pragma once

#include <functional>

#include "picture/ByteSink.h"

namespace corvalen::convert {

// Where the caller wants the HTML: a file, standard output, pieces for JS.
class HtmlTarget {
public:
    virtual ~HtmlTarget() = default;
    // Whether the text may start while the picture is still being decoded:
    // only where a decoding failure part-way still leaves the target as it was.
    virtual bool takesTextWhileDecoding() const { return false; }
    // Runs produce once with the sink the text goes to; a failure it throws
    // is thrown again.
    virtual void write(const std::function<void(ByteSink&)>& produce) = 0;
};

// The text straight into a sink the caller holds.
class SinkTarget final : public HtmlTarget {
public:
    explicit SinkTarget(ByteSink& sink) : sink_(sink) {}
    void write(const std::function<void(ByteSink&)>& produce) override { produce(sink_); }

private:
    ByteSink& sink_;
};

} // namespace corvalen::convert
