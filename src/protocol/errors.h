#pragma once

#include <stdexcept>
#include <string>

namespace tarnellcd {

// Base of every error the user gets to see: what() is the exact text for the
// error report, which adds the final full stop itself.
class UserError : public std::runtime_error {
  public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

// A field text that does not convert, or whose tenths fail.
class ConversionError : public UserError {
  public:
    using UserError::UserError;
};

} // namespace tarnellcd
