#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace corvalen {

// Text written straight into memory that is kept from one use to the next:
// a writer asks for room for its longest piece, writes with the helpers
// below and says where it stopped. A table of a photo has a cell a pixel,
// and a cell written this way costs a few stores, not a library call each.
class TextBuilder {
public:
    // Where the next bytes go, with at least `bytes` free from there.
    char* room(std::size_t bytes)
    {
        if (capacity_ - size_ < bytes)
            enlarge(bytes);
        return data_.get() + size_;
    }
    // The text now ends at end, which room gave or a write after it returned.
    void endAt(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
    void append(std::string_view text)
    {
        std::memcpy(room(text.size()), text.data(), text.size());
        size_ += text.size();
    }

    // Room for this many bytes in all, taken at once: memory that grows by
    // doubling is copied and, fresh each time, handed out a page at a time.
    void reserve(std::size_t bytes)
    {
        if (capacity_ < bytes)
            enlarge(bytes - size_);
    }

    std::string_view view() const { return {data_.get(), size_}; }
    void clear() { size_ = 0; }

private:
    void enlarge(std::size_t bytes)
    {
        const std::size_t capacity = std::max({capacity_ * 2, size_ + bytes, std::size_t{4096}});
        // A fresh block, not a grown one: nothing but the text is copied.
        std::unique_ptr<char[]> data(new char[capacity]); // written before it is read
        if (size_ > 0)
            std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Writes into a text through a place and an end of room held in registers:
// a char written through a pointer might change any memory, for all the
// compiler knows, so a text's own fields would be read again after every
// write. The text learns where its end is when room runs out and at
// finish(), a few times a band of a table.
class TextCursor {
public:
    // chunk: the room taken from the text at a time.
    explicit TextCursor(TextBuilder& text, std::size_t chunk = std::size_t{1} << 16) : text_(text), chunk_(chunk) {}

    bool hasRoom(std::size_t bytes) const { return static_cast<std::size_t>(end_ - out_) >= bytes; }
    // Where the next bytes go, with at least `bytes` free from there.
    char* room(std::size_t bytes)
    {
        if (!hasRoom(bytes))
            renew(bytes);
        return out_;
    }
    // The text now ends at end, which room gave or a write after it returned.
    void endAt(char* end) { out_ = end; }
    // Hands what was written back to the text, before the text is used again.
    void finish()
    {
        if (out_)
            text_.endAt(out_);
        out_ = end_ = nullptr;
    }

private:
    void renew(std::size_t bytes)
    {
        finish();
        const std::size_t taken = std::max(bytes, chunk_);
        out_ = text_.room(taken);
        end_ = out_ + taken;
    }

    TextBuilder& text_;
    std::size_t chunk_;
    char* out_ = nullptr;
    char* end_ = nullptr;
};

// Writes a literal without its terminating zero; returns the end.
template <std::size_t N>
char* put(char* out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

inline char* put(char* out, std::string_view text)
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Writes the number in plain decimal (at most 20 bytes); returns the end.
// A digit alone (a photo's spans and sizes) is written straight.
inline char* putNumber(char* out, long long number)
{
    if (number >= 0 && number < 10) {
        *out = static_cast<char>('0' + number);
        return out + 1;
    }
    return std::to_chars(out, out + 20, number).ptr;
}

} // namespace corvalen
