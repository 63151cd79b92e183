/*
 * Builds the errors that store operations raise and the texts shown for them. A failed file
 * operation passes errno to PathError or FileError, which pick a code through ErrorCodeOf; the
 * shorter constructors delegate to the three-argument one, which composes what() and keeps the
 * parts for GeneralErrorMessage.
 */
#include "kordex/store/kordex_error.h"

#include <cerrno>
#include <cstring>

namespace kordex {

std::string ErrorDescription(ErrorCode code) {
  switch (code) {
    case ErrorCode::InvalidProcedureCall: return "Invalid procedure call or argument";
    case ErrorCode::Overflow: return "Overflow";
    case ErrorCode::SubscriptOutOfRange: return "Subscript out of range";
    case ErrorCode::TypeMismatch: return "Type mismatch";
    case ErrorCode::BadFileName: return "Bad file name or number";
    case ErrorCode::FileNotFound: return "File not found";
    case ErrorCode::BadFileMode: return "Bad file mode";
    case ErrorCode::DeviceIOError: return "Device I/O error";
    case ErrorCode::DiskFull: return "Disk full";
    case ErrorCode::InputPastEndOfFile: return "Input past end of file";
    case ErrorCode::PermissionDenied: return "Permission denied";
    case ErrorCode::PathFileAccessError: return "Path/File access error";
    case ErrorCode::PathNotFound: return "Path not found";
  }
  // Reached only by a number cast to ErrorCode that has no enumerator.
  return "Application-defined or object-defined error";
}

KordexError::KordexError(ErrorCode code) : KordexError(code, std::string()) {}

KordexError::KordexError(ErrorCode code, const std::string& detail)
    : KordexError(code, ErrorDescription(code), detail) {}

// Code 70 with "Read-only file system" and detail "a.db" makes what() "70 Read-only file system
// (a.db)"; an empty detail adds no parentheses.
KordexError::KordexError(ErrorCode code, const std::string& description, const std::string& detail)
    : std::runtime_error(std::to_string(static_cast<int>(code)) + " " + description +
                         (detail.empty() ? std::string() : " (" + detail + ")")),
      code_(code),
      description_(description),
      detail_(detail) {}

ErrorCode ErrorCodeOf(int err) {
  switch (err) {
    // A missing file thus reports 76, not 53, whether the file or a folder on its path is absent.
    case ENOENT: return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorCode::PermissionDenied;
    case ENOSPC:
    case EDQUOT: return ErrorCode::DiskFull;
    default: return ErrorCode::DeviceIOError;
  }
}

KordexError PathError(int err, const std::string& path) {
  if (err == EROFS) return KordexError(ErrorCode::PermissionDenied, "Read-only file system", path);
  return KordexError(ErrorCodeOf(err), path);
}

KordexError FileError(int err, const std::string& path) {
  // Here the description already names the cause, so strerror's words would only repeat it.
  if (err == EROFS) return PathError(err, path);
  return KordexError(ErrorCodeOf(err), path + ": " + std::strerror(err));
}

std::string GeneralErrorMessage(const KordexError& e) {
  // The detail is left out; what() carries it.
  return "Something went wrong: " + std::to_string(e.number()) + " " + e.description();
}

}  // namespace kordex
