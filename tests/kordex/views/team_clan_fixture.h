#pragma once
// The team and clan score tests drive the main window's selection as a user does; this adds
// it, the CTF teams and the clan members to the shared model builder.

#include <string>
#include <utility>
#include <vector>

#include "kordex/store/settings.h"
#include "kordex/views/main_selection.h"
#include "tests/kordex/views/views_model_builder.h"

namespace kordex::testing {

struct ScoreFixture : ViewsModelBuilder {
  DatabaseOptions options;
  MainSelection selection{model, options};

  // A record of game g whose slots are (name, team) in slot order.
  int TeamMap(int g, const std::string& title, const std::vector<std::pair<std::string, int32_t>>& slots) {
    std::vector<std::string> names;
    for (const auto& slot : slots) names.push_back(slot.first);
    const int m = AddMap(g, title, names);
    for (const auto& [name, team] : slots) SetTeam(m, name, team);
    return m;
  }

  void Member(const std::string& name, int clan) { model.SetPlayerClan(AddPlayer(name), static_cast<int32_t>(clan)); }

  // Shows map k of game g (k = 0: the total) in the main window, as the user would.
  void Select(int g, int k) {
    selection.UpdateChooseDate();
    selection.SelectGame(g);
    if (k) selection.SelectMap(k);
  }
};

}  // namespace kordex::testing
