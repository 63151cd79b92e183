#pragma once
// The one-file exports of what a window shows now: the main table and the ranking, each as
// a tab-separated table (".xls", for spreadsheets) or as one HTML page. None asks for a file
// name; an existing file is replaced. Each returns the path it wrote, or an empty text when
// the file could not be written (after its message).

#include <string>

#include "kordex/export/export_sink.h"
#include "kordex/views/ranking_view.h"
#include "kordex/views/startup.h"

namespace kordex {

inline constexpr const char* kTabbedTableFile = "zresults.xls";
inline constexpr const char* kTabbedRankingFile = "zranking.xls";
inline constexpr const char* kHtmlTableFile = "zresults.htm";
inline constexpr const char* kHtmlRankingFile = "zranks.htm";

// "This Map to tabbed table": DataDir + "zresults.xls".
std::string TabbedTableExport(const KordexSession& session, ExportSink& sink, Dialogs& dialogs);
// The ranking window's "Export to tabbed": DataDir + "zranking.xls".
std::string TabbedRankingExport(const KordexSession& session, const RankingView& ranking, ExportSink& sink,
                                Dialogs& dialogs);
// "This Map to HTML": HtmlDir + "zresults.htm" (after MakeHTMLDir), then the browser on it
// when openBrowser is set.
std::string HtmlTableExport(const KordexSession& session, ExportSink& sink, Dialogs& dialogs, bool openBrowser);
// The ranking window's "Export to HTML": HtmlDir + "zranks.htm" (after MakeHTMLDir), then the
// browser on it.
std::string HtmlRankingExport(const KordexSession& session, const RankingView& ranking, ExportSink& sink,
                              Dialogs& dialogs, bool openBrowser);

}  // namespace kordex
