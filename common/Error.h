#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvalen {

// What went wrong, for code that must react to it; the text is for people.
enum class ErrorKind {
    outOfMemory,    // an allocation failed
    outOfResources, // over a limit the system sets itself (pixels, sizes)
    tooLarge,       // more bytes than any picture can need
    notValid,       // the bytes are not a picture of their kind
    readError,      // the bytes ran out or could not be read
    writeError,     // the bytes could not all be stored
    cannotOpen,     // a file to read could not be opened
    cannotCreate,   // a file to write could not be created
    notAPicture,    // a file of a kind the system does not read
};

// One of the system's messages: its kind and its exact text.
struct Message {
    ErrorKind kind;
    std::string_view text;
};

// The one error type of the system. Its what() is the message exactly as the
// user sees it; texts are built in Messages.h (and the converter's own in its
// folder) only.
class Error : public std::runtime_error {
public:
    explicit Error(const Message& message) : Error(message.kind, std::string(message.text)) {}
    Error(ErrorKind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}

    ErrorKind kind() const noexcept { return kind_; }

private:
    ErrorKind kind_;
};

} // namespace corvalen
