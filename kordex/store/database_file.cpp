#include "kordex/store/database_file.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "kordex/store/kordex_error.h"
#include "kordex/store/safe_file.h"

namespace kordex {

// The reader is in database_reader.cpp, the writer in database_writer.cpp.

std::string SetDamagedFileAside(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, ".damaged-%Y%m%d-%H%M%S", &local);
  for (int n = 1;; ++n) {
    const std::string aside = path + stamp + (n == 1 ? "" : "-" + std::to_string(n));
    // A hard link never replaces a file already there; the old name goes once it holds.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      if (::unlink(path.c_str()) != 0) throw FileError(errno, path);
      return aside;
    }
    if (errno != EEXIST) throw FileError(errno, path);
  }
}

std::string DatabaseCaption(const KordexSettings& settings) { return "Kordex: " + settings.DatabaseFile; }

}  // namespace kordex
