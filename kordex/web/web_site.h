#pragma once
// The static web site of the statistics: home, one page per game, level and player, the
// ranking, the league, the clans and a search page, with one stylesheet and one small script.
// Pages link to each other by relative names, so the site works from a folder and from any
// web server path. The export drives the session's views as the windows would and leaves the
// main window's selection as it found it.

#include <string>
#include <vector>

#include "kordex/platform/dialogs.h"
#include "kordex/store/data_dir_files.h"
#include "kordex/views/startup.h"
#include "kordex/web/site_folder.h"

namespace kordex {

inline constexpr const char* kDefaultSiteTitle = "Zentor statistics";
// The default folder inside the data directory.

struct SiteOptions {
  std::string title = kDefaultSiteTitle;  // UTF-8
  // With an address (http:// or https://, ending in '/'), every page gets a canonical link
  // and the site a sitemap.xml.
  std::string baseUrl;
};

// The base address as the site uses it ('/' added); empty with the reason in `error` when it
// is not an http(s) address without blanks, quotes or angle brackets.
std::string CheckedBaseUrl(const std::string& url, std::string& error);

// Writes every page into folder; files already holding the same bytes are left alone.
void ExportSite(KordexSession& session, const SiteOptions& options, SiteFolder& folder);

// File > Export Table > Web Site... once the folder is chosen: the export, one message listing
// the files that could not be written, and (with offerBrowser and a browser set) the question
// whether to open the home page. True when every file is in place.
bool WebSiteExportAction(KordexSession& session, const SiteOptions& options, const std::string& dir, Dialogs& dialogs,
                         bool offerBrowser);

}  // namespace kordex
