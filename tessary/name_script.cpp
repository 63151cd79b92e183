#include "tessary/name_script.h"

#include <optional>

#include "common/safe_save.h"

namespace tessary {

std::string NameScriptBytes(const std::vector<int>& codes) {
  std::string bytes = "name \"";
  for (int code : codes) bytes.push_back(static_cast<char>(static_cast<unsigned char>(code)));
  bytes += "\"\r\n";
  return bytes;
}

bool ReplaceFile(const std::filesystem::path& target, std::string_view bytes, std::size_t deviceLimit) {
  if (target.empty() || !target.has_filename()) return false;
  std::optional<common::ScopedWriteFailure> limit;
  if (deviceLimit != std::numeric_limits<std::size_t>::max()) limit.emplace(deviceLimit);
  try {
    common::ReplaceFile(target.string(), bytes);
  } catch (const common::SaveError&) {
    return false;
  }
  return true;
}

}  // namespace tessary
