/*
 * Checks the base address of the site and runs a whole export into a folder. WebSiteExportAction
 * opens the folder and reports the outcome through dialogs; ExportSite opens the manifest, lets
 * SiteWriter make the files and then saves the manifest.
 */
#include "kordex/web/web_site.h"

#include <algorithm>
#include <cstdio>

#include "kordex/platform/process.h"
#include "kordex/views/external_programs.h"
#include "kordex/web/site_writer.h"

namespace kordex {

// An empty address is valid and comes back empty without an error. A refused one is returned empty
// too, so callers must look at error to tell them apart.
std::string CheckedBaseUrl(const std::string& url, std::string& error) {
  error.clear();
  if (url.empty()) return url;
  const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  // The cast makes bytes from 0x80 up compare as large numbers, not negative ones, where char is
  // signed.
  const bool plain = std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= ' ' || u >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`';
  });
  if (!scheme || !plain || url.size() <= std::string(url.rfind("https://", 0) == 0 ? "https://" : "http://").size()) {
    error = "the base address must be an http:// or https:// address without spaces, quotes or angle brackets";
    return {};
  }
  return url.back() == '/' ? url : url + "/";
}

void ExportSite(KordexSession& session, const SiteOptions& options, SiteFolder& folder) {
  // The pages are made from the model and totals in its ScratchRecord; afterwards the
  // window's totals are made again, also after a failed export.
  struct RestoreShownTotals {
    MainSelection& selection;
    ~RestoreShownTotals() { selection.ScratchRecordUsed(); }
  } restore{session.selection};
  // The manifest is the last export's only when the same program made it with the same options.
  if (const std::string program = ProgramBuildId(); !program.empty()) {
    // A change of program, title, base address or SuicideFactor gives another key.
    site::Inputs key("site");
    key.Text(program).Text(options.title).Text(options.baseUrl).Number(session.model.SuicideFactor);
    // Sixteen hex digits for 64 bits, and the closing zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key.Value()));
    folder.OpenManifest(hex);
  }
  site::SiteWriter(session, options, folder).Run();
  // Not reached when Run throws, whereas the restore above happens either way.
  folder.SaveManifest();
}

bool WebSiteExportAction(KordexSession& session, const SiteOptions& options, const std::string& dir, Dialogs& dialogs,
                         bool offerBrowser) {
  try {
    SiteFolder folder(dir);
    if (!folder.Removed().empty()) dialogs.Message(LeftoversMessage(folder.Dir(), folder.Removed()));
    ExportSite(session, options, folder);
    // Files that failed are collected by the folder, so the export runs to its end before they are
    // listed together.
    if (!folder.Failures().empty()) {
      std::string text = "Some files could not be written:";
      for (const std::string& f : folder.Failures()) text += "\r" + f;
      dialogs.Message(text);
      return false;
    }
    // The question is put only when there is a browser to start; declining still counts as
    // success.
    if (offerBrowser && BrowserToStart(session) != kNoBrowser &&
        dialogs.AskYesNo("Do you want to load the pages into the browser?"))
      OpenInBrowser(session, folder.Dir() + "index.html", dialogs);
    return true;
  } catch (const KordexError& e) {
    dialogs.Message(ErrorMessageWithDetail(e));
    return false;
  }
}

}  // namespace kordex
