// kordex-cli: the statistics of kordex from the command line, for scripts and cron jobs.

#include <filesystem>
#include <iostream>
#include <new>
#include <sstream>

#include "kordex/cli/command_registry.h"
#include "kordex/live/data_dir_lock.h"
#include "kordex/platform/process.h"
#include "kordex/store/settings.h"

namespace kordex::cli {
namespace {

// PrintHelp and ParseArguments read the same table, so an option added here is accepted and
// documented at once; its effect still has to be coded in Run, StartSession or MayGoOn. An empty
// value name marks a flag. The static vector is built on the first call and not changed
// afterwards, so pointers FindOption returns into it stay valid.
const std::vector<OptionSpec>& GlobalOptions() {
  static const std::vector<OptionSpec> options = {
      {"--program-dir", "DIR",
       "directory of the supplied files (zwisch.dat, Kordex.txt); default: ../share/kordex beside this program"},
      {"--data-dir", "DIR", "directory of the database, player.bak and logout.log; default: the one in Kordex.ini"},
      {"--database", "FILE",
       "the database file; a path with a directory also sets the data directory; default: the one in Kordex.ini "
       "(player.dat)"},
      {"--yes", "", "answer Yes to every question (the default)"},
      {"--no", "", "answer No to every question"},
      {"--start-empty", "", "when the database cannot be read, set it aside and start a new one"},
      {"--help", "", "show this help, or with a command the help of that command"},
  };
  return options;
}

void PrintOptions(std::ostream& out, const std::vector<OptionSpec>& options) {
  for (const OptionSpec& o : options) {
    std::string head = "  " + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    // Pads to 26 columns so the help texts line up: "  --yes" has 7 characters and gets 19 blanks.
    // A head of 26 or more gets two blanks instead, because resize would leave no gap or cut it
    // off.
    if (head.size() < 26)
      head.resize(26, ' ');
    else
      head += "  ";
    out << head << o.help << (o.repeatable ? " (may be given more than once)" : "") << '\n';
  }
}

void PrintHelp(std::ostream& out) {
  out << "Usage: kordex-cli [GLOBAL OPTIONS] COMMAND [ARGUMENTS]\n\n"
         "Adds game-server console logs to a kordex statistics database and prints its tables.\n"
         "Messages of the program are printed to standard error exactly as kordex shows them;\n"
         "the exit code is 0 on success, 1 when the program refused or failed the action and\n"
         "2 for a wrong command line. Questions are printed with the answer given.\n\n"
         "The settings file Kordex.ini lives in the program directory; when that directory cannot\n"
         "be written (an installed copy), Kordex.ini goes to $XDG_CONFIG_HOME/kordex and the data\n"
         "to $XDG_DATA_HOME/kordex (by default ~/.config/kordex and ~/.local/share/kordex).\n"
         "kordex-cli reads Kordex.ini but never writes it.\n\n"
         "Tables are printed tab-separated, as the .xls exports hold them: a tab, CR or LF in a\n"
         "name becomes a blank, and a cell a spreadsheet would take for a formula (starting with\n"
         "'=', '+', '-', '@' or a tab) gets a leading \"'\" so it shows as text; numbers such as -3\n"
         "stay numbers.\n\nGlobal options:\n";
  PrintOptions(out, GlobalOptions());
  out << "\nCommands:\n";
  // The list comes from the same registry Run looks commands up in, so the help and the dispatch
  // cannot disagree about names.
  for (const auto& [name, spec] : Commands()) {
    out << "  " << name << (spec.synopsis.empty() ? "" : " " + spec.synopsis) << '\n'
        << "      " << spec.summary << '\n';
  }
  out << "\n'kordex-cli COMMAND --help' explains a command and its options.\n";
}

void PrintCommandHelp(std::ostream& out, const CommandSpec& spec) {
  out << "Usage: kordex-cli [GLOBAL OPTIONS] " << spec.name << (spec.synopsis.empty() ? "" : " " + spec.synopsis)
      << "\n\n"
      << spec.summary << '\n';
  if (!spec.details.empty()) out << '\n' << spec.details << '\n';
  if (!spec.options.empty()) {
    out << "\nOptions:\n";
    PrintOptions(out, spec.options);
  }
}

// Only the whole name matches; abbreviations are unknown options. The pointer leads into options
// and lasts only while that vector lives unchanged.
const OptionSpec* FindOption(const std::vector<OptionSpec>& options, const std::string& name) {
  for (const OptionSpec& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

// Parses options and operands from argv[i] on, up to the end or (with stopAtOperand) the
// first operand. Returns the index after what was parsed.
int ParseArguments(int argc, char** argv, int i, const std::vector<OptionSpec>& options, bool stopAtOperand,
                   Arguments& args) {
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    // Only words starting with two dashes are options. "-3" is an operand, and so is "--" alone,
    // which does not end the options here.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
      // The operand is left unread: the index returned is that of the command name itself.
      if (stopAtOperand) return i;
      args.AddOperand(arg);
      continue;
    }
    // Being optional, this tells "--title=", an empty value, from "--title", whose value is the
    // next word.
    std::optional<std::string> inlineValue;
    // The split is at the first '=', so a value may hold more of them: "--to=sqlite:a=b" gives
    // --to and "sqlite:a=b". The name must be cut off before the lookup, which compares whole
    // names.
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.erase(eq);
    }
    const OptionSpec* spec = FindOption(options, arg);
    if (!spec) throw UsageError{"unknown option " + arg};
    if (!spec->repeatable && args.Has(arg)) throw UsageError{"option " + arg + " given twice"};
    if (spec->valueName.empty()) {
      // "--yes=" is refused too, since even an empty inline value is set.
      if (inlineValue) throw UsageError{"option " + arg + " takes no value"};
      args.Add(arg, "");
    } else if (inlineValue) {
      args.Add(arg, *inlineValue);
    } else {
      // The next word is the value whatever it looks like, so "--title --hide" sets the title
      // "--hide". Advancing i in the same step keeps the value from being read again as an
      // operand.
      if (i + 1 >= argc) throw UsageError{"option " + arg + " needs a value " + spec->valueName};
      args.Add(arg, argv[++i]);
    }
  }
  return i;
}

// A data directory that does not exist is made by a command that saves, with a line saying
// so, and refused, by name, to a command that only reads. False, after the message, when it
// could not be made.
bool DataDirThere(const std::string& dir, const CommandSpec& spec, CliDialogs& dialogs) {
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined counts as missing.
  if (std::filesystem::is_directory(dir, ec)) return true;
  if (!spec.savesDatabase)
    throw UsageError{"data directory " + dir + " does not exist; a command that writes, such as add-log, makes it"};
  // create_directories also returns false, with ec clear, when there was nothing left to make, for
  // instance because another process had just made the directory. Only a set ec is a failure.
  if (!std::filesystem::create_directories(dir, ec) && ec) {
    dialogs.Message("The data directory " + dir + " could not be made: " + ec.message() + ".");
    return false;
  }
  dialogs.Message("The data directory " + dir + " did not exist and was made.");
  return true;
}

// The start-up of the program, with the directories the command line names. A command that
// saves takes the data directory's lock first; std::nullopt, after the message, when another
// writer holds it or the data directory could not be made.
std::optional<LoadOutcome> StartSession(KordexSession& session, const Arguments& global, const CommandSpec& spec,
                                        CliDialogs& dialogs, std::optional<DataDirLock>& lock) {
  // The order matters: the options are laid over the loaded settings, the lock needs the final
  // data directory, and the database is read last, under the lock, so no other lock holder can
  // change it between this load and the command's save.
  LoadStartSettings(session, global.Value("--program-dir").value_or(DefaultProgramDir()));
  KordexSettings& settings = session.settings;
  // Applied before --database, which may replace it: with "--data-dir /a --database /b/x.dat" the
  // directory /a is still checked, and made for a saving command, before /b takes its place.
  if (auto dir = global.Value("--data-dir")) {
    if (!DataDirThere(*dir, spec, dialogs)) return std::nullopt;
    settings.DataDir = WithTrailingSlash(*dir);
  }
  if (auto database = global.Value("--database")) {
    if (database->empty() || database->back() == '/') throw UsageError{"--database needs a file name"};
    // A bare file name changes only DatabaseFile and keeps the data directory chosen above.
    if (database->find('/') != std::string::npos) {
      SplitChosenFile(*database, settings.DataDir, settings.DatabaseFile);
      if (!DataDirThere(settings.DataDir, spec, dialogs)) return std::nullopt;
    } else {
      settings.DatabaseFile = *database;
    }
  }
  // Reading commands take no lock, so a running writer does not stop them.
  if (spec.savesDatabase) {
    LockHolder holder;
    try {
      // There are two ways to fail: trouble with the lock file throws, while a lock held elsewhere
      // gives an empty result and fills holder for the message.
      lock = DataDirLock::TryTake(settings.DataDir, spec.name, holder);
    } catch (const LockFileError& e) {
      dialogs.Message(e.what());
      return std::nullopt;
    }
    if (!lock) {
      dialogs.Message(BusyMessage(settings.DataDir, holder.pid));
      return std::nullopt;
    }
    // Waits for the lock, because what looks left over could belong to a writer still at work.
    RemoveDataDirLeftovers(settings, dialogs);
  }
  return LoadSession(session, dialogs);
}

// A damaged database is never saved over: readers and changing commands alike stop, unless
// --start-empty sets the file aside for a new database.
bool MayGoOn(const CommandSpec& spec, const Arguments& global, KordexSession& session, CliDialogs& dialogs) {
  // A reading command stops here even with --start-empty: it holds no lock, and setting the file
  // aside changes the data directory.
  if (!spec.savesDatabase) return false;
  if (!global.Has("--start-empty")) {
    std::cerr << "kordex-cli: " << spec.name << " would replace the damaged database "
              << session.settings.DatabasePath()
              << "; mend it, or give --start-empty to set it aside and start a new database\n";
    return false;
  }
  SetDamagedDatabaseAside(session, dialogs);
  return true;
}

// The command name, the options and the number of operands are checked before a session exists, so
// a mistake in them touches no directory and takes no lock. UsageError passes through to main.
int Run(int argc, char** argv) {
  Arguments global;
  const int commandAt = ParseArguments(argc, argv, 1, GlobalOptions(), true, global);
  if (commandAt >= argc) {
    // Help that was asked for is a result and goes to standard output with code 0; a missing
    // command prints the same text as an error with code 2.
    PrintHelp(global.Has("--help") ? std::cout : std::cerr);
    return global.Has("--help") ? kExitOk : kExitUsage;
  }
  const std::string name = argv[commandAt];
  const auto found = Commands().find(name);
  if (found == Commands().end()) throw UsageError{"unknown command " + name + " (see kordex-cli --help)"};
  const CommandSpec& spec = found->second;

  // A copy, because the registered spec is shared and const. PrintCommandHelp prints spec.options,
  // so the --help added here is accepted but not listed.
  std::vector<OptionSpec> options = spec.options;
  options.push_back({"--help", "", "show this help"});
  Arguments args;
  ParseArguments(argc, argv, commandAt + 1, options, false, args);
  // Comes before the operand check, so "rename-game --help" works without its two operands.
  if (global.Has("--help") || args.Has("--help")) {
    PrintCommandHelp(std::cout, spec);
    return kExitOk;
  }
  const int operands = static_cast<int>(args.Operands().size());
  // The limits read "takes 2 operand(s)" when both are equal and "takes 1 to 1000 operand(s)" when
  // they differ.
  if (operands < spec.minOperands || operands > spec.maxOperands)
    throw UsageError{name + " takes " +
                     (spec.minOperands == spec.maxOperands
                          ? std::to_string(spec.minOperands)
                          : std::to_string(spec.minOperands) + " to " + std::to_string(spec.maxOperands)) +
                     " operand(s); see kordex-cli " + name + " --help"};
  if (global.Has("--yes") && global.Has("--no")) throw UsageError{"--yes and --no exclude each other"};

  // Questions and messages go to standard error, which leaves standard output to the command's own
  // results.
  CliDialogs dialogs(std::cerr);
  dialogs.answerYes = !global.Has("--no");
  try {
    // The session is left to the end of the process, which releases a year's model at once
    // instead of piece by piece; kept reachable, it is no leak.
    static KordexSession* session = nullptr;
    session = new KordexSession();
    // This and loadTexts must be set before StartSession, which does the loading.
    session->applyHideRules = !spec.readsAliasFile;
    session->loadTexts = kCommandLineLoadTexts;
    // Declared here and not in StartSession, so that the lock stays held while spec.run works and
    // saves.
    std::optional<DataDirLock> lock;
    const std::optional<LoadOutcome> loaded = StartSession(*session, global, spec, dialogs, lock);
    // The empty result has to be tested first, since *loaded needs a value. MayGoOn is asked only
    // about an unreadable database.
    if (!loaded || (*loaded == LoadOutcome::Unreadable && !MayGoOn(spec, global, *session, dialogs)))
      return kExitRefused;
    // The original argv goes along because sql-sync overwrites a password in it.
    CommandContext context{*session, dialogs, args, std::cout, &lock, {argv, static_cast<size_t>(argc)}};
    return spec.run(context);
  } catch (const std::bad_alloc&) {
    // Every save replaces the file whole, so nothing on disk is half-changed.
    std::cerr << "Not enough memory to run " << name << ": the database was not changed.\n";
    return kExitRefused;
  }
}

}  // namespace
}  // namespace kordex::cli

// Turns what Run throws into exit codes: 2 for a wrong command line, 1 for a failure of the
// program. Commands may therefore throw UsageError from any depth instead of handing a code back.
int main(int argc, char** argv) {
  using namespace kordex::cli;
  kordex::GrowHeapInLargeSteps();
  try {
    return Run(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "kordex-cli: " << e.text << '\n';
    return kExitUsage;
  } catch (const kordex::KordexError& e) {
    std::cerr << kordex::ErrorMessageWithDetail(e) << '\n';
    return kExitRefused;
  }
}
