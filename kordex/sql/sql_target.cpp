#include "kordex/sql/sql_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "kordex/store/safe_file.h"

namespace kordex::sql {

SqlTarget ParseSqlUrl(const std::string& url) {
  SqlTarget target;
  if (url.rfind("sqlite:", 0) == 0) {
    target.location = url.substr(7);
    if (target.location.empty()) throw SqlError("sqlite: needs a file name (sqlite:PATH)");
    target.display = "SQLite " + target.location;
    return target;
  }
  const bool uri = url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
  // A libpq string such as "host=db dbname=stats" has no prefix to test, so its equals sign lets
  // it through; a bare "stats.db" is refused.
  if (!uri && url.find('=') == std::string::npos)
    throw SqlError("not an SQL address: use sqlite:PATH, postgresql://... or a libpq connection string");
  target.dialect = Dialect::Postgres;
  target.location = url;
  target.display = PostgresDisplayName(url);
  target.passwordInUrl = PostgresHasPassword(url);
  return target;
}

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void Mask(std::string& text, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) text[i] = 'x';
}

// "scheme://user:password@host/db?key=value&...", split as libpq splits it: the user part
// ends at the first "@" before any "/".
void MaskUri(std::string& url, size_t start) {
  const size_t at = url.find_first_of("@/", start);
  if (at != std::string::npos && url[at] == '@') {
    const size_t colon = url.find(':', start);
    if (colon < at) Mask(url, colon + 1, at);
  }
  const size_t query = url.find('?', start);
  for (size_t key = query; key != std::string::npos && key < url.size();) {
    ++key;
    const size_t end = std::min(url.find('&', key), url.size());
    if (url.compare(key, 9, "password=") == 0) Mask(url, key + 9, end);
    key = end;
  }
}

// "key = value key = 'quoted \' value' ...", read as libpq reads it.
void MaskKeywords(std::string& text) {
  size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  while (true) {
    skipBlanks();
    if (i >= text.size()) return;
    const size_t key = i;
    while (i < text.size() && text[i] != '=' && !IsBlank(text[i])) ++i;
    const bool password = text.compare(key, i - key, "password") == 0;
    skipBlanks();
    if (i >= text.size() || text[i] != '=') return;  // not understood; libpq refuses it too
    ++i;
    skipBlanks();
    const size_t value = i;
    const bool quoted = i < text.size() && text[i] == '\'';
    if (quoted) ++i;
    while (i < text.size() && (quoted ? text[i] != '\'' : !IsBlank(text[i]))) i += text[i] == '\\' ? 2 : 1;
    i = std::min(i + (quoted ? 1 : 0), text.size());
    if (password) Mask(text, value, i);
  }
}

}  // namespace

std::string MaskedPassword(std::string url) {
  for (const char* scheme : {"postgresql://", "postgres://"})
    if (url.rfind(scheme, 0) == 0) {
      MaskUri(url, std::string_view(scheme).size());
      return url;
    }
  if (url.rfind("sqlite:", 0) != 0) MaskKeywords(url);
  return url;
}

std::string ReadUrlFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw SqlError("cannot read the connection file " + path);
  // A FIFO or a device is refused as such when it is read.
  if (S_ISREG(info.st_mode) && (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0))
    throw SqlError("the connection file " + path +
                   " may be read by other users; it must belong to you and be readable only by you (chmod 600)");
  std::optional<std::string> text;
  try {
    text = ReadWholeFile(path);
  } catch (const NotRegularFileError& e) {
    throw SqlError(e.detail());
  } catch (const KordexError&) {
    // Read as a file that cannot be read at all.
  }
  if (!text) throw SqlError("cannot read the connection file " + path);
  for (size_t pos = 0; pos < text->size();) {
    size_t end = text->find('\n', pos);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) return line;
  }
  throw SqlError("the connection file " + path + " holds no connection string");
}

std::optional<std::string> ChooseSqlUrl(const std::optional<std::string>& url,
                                        const std::optional<std::string>& urlFile) {
  // Returned even when empty, so a blank argument fails in ParseSqlUrl instead of falling through
  // to another source.
  if (url) return url;
  if (urlFile) return ReadUrlFile(*urlFile);
  // A variable set to nothing counts as unset.
  if (const char* env = std::getenv("KORDEX_SQL_URL"); env && *env) return std::string(env);
  return std::nullopt;
}

std::unique_ptr<SqlConnection> Connect(const SqlTarget& target) {
  return target.dialect == Dialect::Sqlite ? OpenSqlite(target.location) : OpenPostgres(target.location);
}

}  // namespace kordex::sql
