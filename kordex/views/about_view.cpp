/*
 * Puts together the About notice, line by line in the order shown, with the version and the
 * contact constants filled in.
 */
#include "kordex/views/about_view.h"

#include "kordex/views/external_programs.h"

namespace kordex {

std::vector<std::string> AboutNotice() {
  // The std::string around the first literal is needed: + cannot join two plain character
  // pointers.
  return {
      std::string("Statistics for Zentor game servers, version ") + kProgramVersion,
      "Add the console logs of your server and see who fragged whom,",
      "map by map and game by game.",
      "",
      "Free software: use it, copy it and pass it on, free of charge.",
      "It comes without any warranty; keep a copy of your database.",
      "",
      std::string("News and updates: ") + kHomePage,
      std::string("Comments, suggestions, bugs: ") + kFeedbackAddress,
  };
}

}  // namespace kordex
