#pragma once

#include <stdexcept>
#include <string>

namespace corvalen {

// The one error type of the system. Its what() is the message exactly as the
// user sees it; texts are built in Messages.h only.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

} // namespace corvalen
