#pragma once
// Whole levels for the main-window view tests, finished as the analysis finishes them:
// frags in log order, suicides and captures, added into "All Data", skills replayed.

#include <string>
#include <vector>

#include "kordex/analysis/formulas.h"
#include "tests/kordex/views/views_model_builder.h"

namespace kordex::testing {

struct FragOf {
  std::string victim;
  std::string killer;
};

struct Level {
  std::string title;
  std::vector<std::string> players;
  std::vector<FragOf> frags;
  std::vector<std::string> suicides;  // one entry per suicide
  std::vector<std::string> captures;  // one entry per flag capture
};

inline int AddLevel(ViewsModelBuilder& b, int g, const Level& level) {
  const int m = b.AddMap(g, level.title, level.players);
  for (const FragOf& f : level.frags) b.Frag(m, f.killer, f.victim);
  for (const std::string& name : level.suicides) b.Event(m, name, 2);
  for (const std::string& name : level.captures) b.Event(m, name, 3);
  AddMapFinals(b.model, AllDataRecord, m);
  CalcSkillForAllMaps(b.model);
  return m;
}

}  // namespace kordex::testing
