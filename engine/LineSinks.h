#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ByteSink.h"
#include "LineList.h"

namespace corvalen {

// Takes whole lines, one at a time, in order (a stage of the conversion).
class LineConsumer {
public:
    virtual ~LineConsumer() = default;
    virtual void line(std::string&& text) = 0;
    virtual void finish() {}
};

// Runs every line through a stage, in order, then finishes it.
inline void feedLines(std::vector<std::string> lines, LineConsumer& stage)
{
    for (std::string& text : lines)
        stage.line(std::move(text));
    stage.finish();
}

// Takes the final text as lines built from parts, so that a line that keeps
// growing (a long block of empty rows) can be streamed without holding it.
class LinePartSink {
public:
    virtual ~LinePartSink() = default;
    virtual void append(std::string&& part) = 0;
    virtual void endLine() = 0;
};

// Whole lines straight into a list.
class LineListAppender final : public LineConsumer {
public:
    explicit LineListAppender(LineList& list) : list_(list) {}
    void line(std::string&& text) override { list_.append(std::move(text)); }

private:
    LineList& list_;
};

// Lines built from parts into a list; a first part is moved, not copied.
class LineListBuilder final : public LinePartSink {
public:
    explicit LineListBuilder(LineList& list) : list_(list) {}
    void append(std::string&& part) override
    {
        if (current_.empty())
            current_ = std::move(part);
        else
            current_ += part;
    }
    void endLine() override
    {
        list_.append(std::move(current_));
        current_.clear();
    }

private:
    LineList& list_;
    std::string current_;
};

// The joined text (every line followed by CR LF) into a byte sink.
class JoinedTextWriter final : public LinePartSink {
public:
    explicit JoinedTextWriter(ByteSink& sink) : sink_(sink) {}
    void append(std::string&& part) override { sink_.write(part); }
    void endLine() override { sink_.write("\r\n"); }

private:
    ByteSink& sink_;
};

} // namespace corvalen
