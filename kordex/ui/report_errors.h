#pragma once
// The score windows run their actions through this: an error of the model (an index out of
// range, an overflow) is reported as the program reports every error, and the program goes on
// instead of ending with the user's unsaved data.

#include <utility>

#include "kordex/platform/dialogs.h"
#include "kordex/store/kordex_error.h"
#include "kordex/views/startup.h"

namespace kordex::ui {

template <typename Action>
void ReportingErrors(Dialogs& dialogs, Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const KordexError& e) {
    dialogs.Message(ErrorMessageWithDetail(e));
  }
}

}  // namespace kordex::ui
