#pragma once
// Errors of kordex carry a number and a description, so that an action can report
// "Something went wrong: " + number + " " + description, as the program always has.

#include <stdexcept>
#include <string>

namespace kordex {

enum class ErrorCode : int {
  InvalidProcedureCall = 5,
  Overflow = 6,
  SubscriptOutOfRange = 9,
  TypeMismatch = 13,
  BadFileName = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  InputPastEndOfFile = 62,
  DiskFull = 61,
  PermissionDenied = 70,
  PathFileAccessError = 75,
  PathNotFound = 76,
  DeviceIOError = 57,
};

// The error number of an errno value of a file operation.
ErrorCode ErrorCodeOf(int err);

// The description of one of our error numbers ("Overflow", "Subscript out of range", ...).
std::string ErrorDescription(ErrorCode code);

class KordexError : public std::runtime_error {
 public:
  explicit KordexError(ErrorCode code);
  KordexError(ErrorCode code, const std::string& detail);
  // An error of that number whose cause is better said in other words than its description.
  KordexError(ErrorCode code, const std::string& description, const std::string& detail);

  int number() const { return static_cast<int>(code_); }
  ErrorCode code() const { return code_; }
  const std::string& description() const { return description_; }
  // Extra context for logs and the command line (file, line, field); may be empty.
  const std::string& detail() const { return detail_; }

 private:
  ErrorCode code_;
  std::string description_;
  std::string detail_;
};

// The error of a failed file operation: its number from errno (a full disk is "Disk full"),
// the file and the system's own words for the cause as the detail.
KordexError FileError(int err, const std::string& path);
// The same with the file alone as the detail. A read-only file system has the number of a
// denied permission but the description "Read-only file system" (then FileError too).
KordexError PathError(int err, const std::string& path);

// "Something went wrong: <number> <description>", the text of the general error message.
std::string GeneralErrorMessage(const KordexError& e);

}  // namespace kordex
