/*
 * Holds the table of commands, filled by static RegisterCommand objects before main runs and read
 * through Commands() afterwards, and the lookups into one command's arguments.
 */
#include "kordex/cli/command_registry.h"

namespace kordex::cli {

namespace {

// A function-local table, so registrations from other files' static objects find it built.
std::map<std::string, CommandSpec>& Table() {
  static std::map<std::string, CommandSpec> table;
  return table;
}

}  // namespace

std::optional<std::string> Arguments::Value(const std::string& option) const {
  const auto it = values_.find(option);
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  // When an option was given more than once, the last value wins.
  return it->second.back();
}

std::vector<std::string> Arguments::Values(const std::string& option) const {
  const auto it = values_.find(option);
  return it == values_.end() ? std::vector<std::string>() : it->second;
}

const std::map<std::string, CommandSpec>& Commands() { return Table(); }

RegisterCommand::RegisterCommand(CommandSpec spec) {
  std::string name = spec.name;
  // The name is copied beforehand because spec is moved here. emplace keeps an existing entry, so
  // a second command of the same name is dropped silently.
  Table().emplace(std::move(name), std::move(spec));
}

}  // namespace kordex::cli
