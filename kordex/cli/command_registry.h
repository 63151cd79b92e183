#pragma once
// The commands of kordex-cli. Each command group lives in a file of its own and registers
// its commands with a static RegisterCommand object, so adding a command never touches the
// program's main file:
//
//   const RegisterCommand kRanking{{"ranking", "[--game G]", "print the ranking", {...}, 0, 0, RunRanking}};
//
// A command runs after the start-up (ini file, pattern table, database) and returns
// the program's exit code.

#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kordex/cli/cli_dialogs.h"
#include "kordex/live/data_dir_lock.h"
#include "kordex/views/startup.h"

namespace kordex::cli {

enum ExitCode : int {
  kExitOk = 0,
  kExitRefused = 1,  // the program refused the action or it failed; the message says why
  kExitUsage = 2,    // the command line itself is wrong
};

struct OptionSpec {
  std::string name;       // "--game"
  std::string valueName;  // "G"; empty for a switch
  std::string help;
  bool repeatable = false;
};

// The options and operands given to one command.
class Arguments {
 public:
  bool Has(const std::string& option) const { return values_.count(option) > 0; }
  // The value of an option given once; std::nullopt when absent.
  std::optional<std::string> Value(const std::string& option) const;
  // Every value of a repeatable option, in command-line order.
  std::vector<std::string> Values(const std::string& option) const;
  const std::vector<std::string>& Operands() const { return operands_; }

  void Add(const std::string& option, std::string value) { values_[option].push_back(std::move(value)); }
  void AddOperand(std::string operand) { operands_.push_back(std::move(operand)); }

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> operands_;
};

struct CommandContext {
  KordexSession& session;
  CliDialogs& dialogs;
  const Arguments& args;
  std::ostream& out;
  // The data directory's lock of a command that saves (see DataDirLock); a follower lets it
  // go while it waits for the log.
  std::optional<DataDirLock>* writerLock = nullptr;
  // The process's own argument strings, which the process list shows: a command may
  // overwrite a secret in them once args holds its copy.
  std::span<char*> argv;
};

// An error in the command's own arguments (a game that does not exist, a bad number):
// reported as "kordex-cli: <text>" and exit code 2.
struct UsageError {
  std::string text;
};

struct CommandSpec {
  std::string name;
  std::string synopsis;  // operands and options after the name, for the help text
  std::string summary;   // one line
  std::vector<OptionSpec> options;
  int minOperands = 0;
  int maxOperands = 0;
  int (*run)(CommandContext&) = nullptr;
  std::string details;  // further help lines, may be empty
  // The command saves the database: it holds the data directory's lock from before the load
  // to its end (refused while another writer holds it), and it is refused while the
  // database is unreadable (see --start-empty).
  bool savesDatabase = false;
  // The command reads aliases.txt itself and reports its faults (see KordexSession::applyHideRules).
  bool readsAliasFile = false;
};

// Every registered command, by name.
const std::map<std::string, CommandSpec>& Commands();

struct RegisterCommand {
  explicit RegisterCommand(CommandSpec spec);
};

}  // namespace kordex::cli
