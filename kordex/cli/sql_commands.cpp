// sql-sync: the database mirrored into SQLite or PostgreSQL.

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <span>

#include "kordex/cli/sql_commands.h"
#include "kordex/sql/sql_sync.h"

namespace kordex::cli {
namespace {

// The password of url, given as option, overwritten in the process's arguments: other users
// see it in the process list only for the moment before.
void HidePassword(std::span<char*> argv, const std::string& option, const std::string& url) {
  const std::string masked = sql::MaskedPassword(url);
  // ParseArguments accepts both "--to URL" and "--to=URL", so the address can stand in argv alone
  // or behind the option, and both forms have to be looked for.
  const std::string inlined = option + "=" + url;
  // The copies write into the process's own argument memory without a terminator. They rely on the
  // masked text being as long as the address: a longer one would run past the argument, a shorter
  // one would leave its tail readable.
  for (char* argument : argv) {
    if (argument == url)
      std::memcpy(argument, masked.data(), masked.size());
    else if (argument == inlined)
      std::memcpy(argument + option.size() + 1, masked.data(), masked.size());
  }
}

std::string HostName() {
  // The zeroed buffer and the size less one keep the name terminated even if it fills the buffer.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

int RunSqlSync(CommandContext& c) {
  if (c.args.Has("--to") && c.args.Has("--url-file")) throw UsageError{"--to and --url-file exclude each other"};
  const std::optional<SqlDestination> to = ChooseSqlDestination(c, "--to");
  // The reason has already been printed by ChooseSqlDestination, so only the exit code is left to
  // give.
  if (!to) return kExitRefused;
  // An empty model would delete the server's rows: a wrong --data-dir must not wipe them.
  const std::string database = c.session.settings.DatabasePath();
  if (!std::filesystem::exists(database)) {
    std::cerr << "kordex-cli: sql-sync: there is no database " << database << "; nothing was synced\n";
    return kExitRefused;
  }
  return SyncIntoSql(c, *to) ? kExitOk : kExitRefused;
}

// No operands are taken, so an address without --to is a usage error. The spec has no closing true
// as the saving commands do: the database file is only read.
const RegisterCommand kSqlSync{
    {"sql-sync",
     "[--to URL | --url-file FILE] [--server NAME]",
     "mirror the database into SQLite or PostgreSQL, writing what changed since the last sync",
     {{"--to", "URL", "sqlite:PATH, postgresql://... or a libpq connection string"},
      {"--url-file", "FILE", "read URL from the first line of FILE (readable only by you)"},
      {"--server", "NAME", "the name every row of this database is labelled with; default: the host name"}},
     0,
     0,
     RunSqlSync,
     "Without --to or --url-file the address comes from the environment variable KORDEX_SQL_URL.\n"
     "A password belongs in --url-file FILE, KORDEX_SQL_URL or ~/.pgpass: one in --to URL is\n"
     "overwritten in the process list once read, but other users of the machine may see it before.\n"
     "The sync is one transaction: on any error nothing is changed and the exit code is 1.\n"
     "The tables and views are described in docs/sql.md."}};

}  // namespace

// The caller names the option that holds the address, so messages and masking fit its own command
// line. An empty result means the message is already out, while a wrong command line throws
// UsageError.
std::optional<SqlDestination> ChooseSqlDestination(CommandContext& c, const std::string& urlOption) {
  SqlDestination to{{}, c.args.Value("--server").value_or(HostName())};
  // HostName falls back to "localhost" and so is never empty; only an explicit empty --server ends
  // here.
  if (to.server.empty()) throw UsageError{"--server needs a name"};
  try {
    const auto url = sql::ChooseSqlUrl(c.args.Value(urlOption), c.args.Value("--url-file"));
    if (!url) throw UsageError{"sql-sync needs " + urlOption + " URL, --url-file FILE or KORDEX_SQL_URL"};
    to.target = sql::ParseSqlUrl(*url);
  } catch (const sql::SqlError& e) {
    std::cerr << "kordex-cli: sql-sync: " << e.what() << '\n';
    return std::nullopt;
  }
  // Only an address given as an option stands in the process list; one from the file or the
  // environment needs no masking.
  if (to.target.passwordInUrl && c.args.Has(urlOption)) {
    // Masking changes argv alone: args holds its own copies of the words, and the target has
    // already been parsed.
    HidePassword(c.argv, urlOption, *c.args.Value(urlOption));
    std::cerr << "kordex-cli: note: other users of this machine can see a password given on the command line;"
                 " KORDEX_SQL_URL, --url-file or ~/.pgpass keep it private\n";
  }
  return to;
}

bool SyncIntoSql(CommandContext& c, const SqlDestination& to) {
  try {
    // Levels and rows are written under the server name, so databases with different names can
    // share one SQL database.
    const sql::SyncCounts n = sql::SyncToSql(c.session.model, c.session.options, to.server, *sql::Connect(to.target));
    c.out << "Synced server " << to.server << " into " << to.target.display << ": " << n.levelsWritten
          << " levels written, " << n.levelsDeleted << " deleted, " << n.levelsMoved << " moved; " << n.rowsChanged
          << " game, clan and player rows changed\n";
    return true;
  } catch (const sql::SqlError& e) {
    // Messages name the target by its display text instead of the address it was parsed from. The
    // error ends here as false, so a caller can decide for itself whether to go on.
    std::cerr << "kordex-cli: sql-sync into " << to.target.display << " failed: " << e.what()
              << "\nThe SQL database was left as it was.\n";
    return false;
  }
}

}  // namespace kordex::cli
