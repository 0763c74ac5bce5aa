#pragma once

#include <stdexcept>
#include <string>

namespace kivrano {

// Every failure the system reports is an exception carrying its message text verbatim.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  const char* Message() const noexcept { return what(); }
};

// A failure of an operating-system call, with the system's error number (errno) beside the text.
class ESystemError : public Exception {
 public:
  ESystemError(int code, const std::string& message) : Exception(message), code_(code) {}
  int Code() const noexcept { return code_; }

 private:
  int code_;
};

}  // namespace kivrano
