#pragma once
// Dialogs for work that nobody watches (benchmarks, batch runs): messages are dropped,
// questions answered No, input boxes and file dialogs cancelled.

#include "kordex/platform/dialogs.h"

namespace kordex {

class SilentDialogs : public Dialogs {
 public:
  void Message(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> OpenFile(const FileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace kordex
