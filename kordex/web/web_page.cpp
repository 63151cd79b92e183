/*
 * Builds a page in two strings: the constructor completes the head and the navigation bar, and the
 * helpers append to the body in the order they are called. Finish joins both with the footer and
 * closing tags and leaves the page object as it was. The constructor escapes the titles and the
 * address it gets, while the helpers insert their HTML arguments unchanged.
 */
#include "kordex/web/web_page.h"

#include "kordex/web/web_text.h"

namespace kordex {

namespace {

struct NavEntry {
  NavPage page;
  const char* file;
  const char* text;
};

// The order here is the order in the bar. NavPage::None has no entry, so a page made with it marks
// no link as current. The file names must match those the site writer uses for these pages.
constexpr NavEntry kNav[] = {{NavPage::Home, "index.html", "Home"},
                             {NavPage::Ranking, "ranking.html", "Ranking"},
                             {NavPage::League, "league.html", "League"},
                             {NavPage::Clans, "clans.html", "Clans"},
                             {NavPage::Search, "search.html", "Search"}};

}  // namespace

// Only the target is escaped; html goes in as markup.
std::string Link(const std::string& target, const std::string& html) {
  return "<a href=\"" + EscapeHtml(target) + "\">" + html + "</a>";
}

WebPage::WebPage(std::string fileName, const std::string& titleText, const std::string& siteTitle,
                 const std::string& baseUrl, NavPage current)
    : fileName_(std::move(fileName)) {
  const std::string site = EscapeHtml(siteTitle);
  // The home page passes the site title as its own title, and the comparison keeps it from
  // appearing twice.
  head_ =
      "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" +
      EscapeHtml(titleText) + (titleText == siteTitle ? "" : " \u2013 " + site) + "</title>\n";
  // The address and the file name are joined directly, so baseUrl has to end with a slash.
  if (!baseUrl.empty()) head_ += "<link rel=\"canonical\" href=\"" + EscapeHtml(baseUrl + fileName_) + "\">\n";
  head_ +=
      "<link rel=\"stylesheet\" href=\"style.css\">\n<script src=\"site.js\" defer></script>\n</head>\n<body>\n"
      "<a class=\"skip\" href=\"#main\">Skip to the content</a>\n<header>\n<nav aria-label=\"Site\">\n"
      "<a class=\"site\" href=\"index.html\">" +
      site + "</a>\n<ul>\n";
  for (const NavEntry& e : kNav) {
    head_ += std::string("<li><a href=\"") + e.file + "\"" + (e.page == current ? " aria-current=\"page\"" : "") + ">" +
             e.text + "</a></li>\n";
  }
  head_ += "</ul>\n</nav>\n</header>\n<main id=\"main\">\n";
}

void WebPage::Heading(int level, const std::string& html) {
  const std::string h = "h" + std::to_string(level);
  body_ += "<" + h + ">" + html + "</" + h + ">\n";
}

void WebPage::Paragraph(const std::string& html) { body_ += "<p>" + html + "</p>\n"; }

void WebPage::Table(const HtmlTable& table) {
  // Tables are numbered t1, t2 and so on within the page, which gives each scroll box a caption of
  // its own to refer to. Other ids on the page must keep clear of these.
  const std::string id = "t" + std::to_string(++tables_);
  // The box scrolls, not the page; it takes the focus so keyboards can scroll it too.
  body_ += "<div class=\"scroll\" role=\"region\" tabindex=\"0\" aria-labelledby=\"" + id + "\">\n<table class=\"" +
           std::string(table.sortable ? "sortable" : "plain") + (table.cssClass.empty() ? "" : " " + table.cssClass) +
           "\">\n<caption id=\"" + id + "\">" + table.captionHtml + "</caption>\n<thead><tr>";
  for (const TableColumn& c : table.columns)
    body_ += std::string("<th scope=\"col\"") + (c.numeric ? " class=\"num\"" : "") + ">" + c.headerHtml + "</th>";
  body_ += "</tr></thead>\n<tbody>\n";
  // Appended piece by piece: tables of thousands of cells are the bulk of the site.
  for (size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    // rowIds may be shorter than the rows or hold empty texts; such rows get no id. An id goes in
    // unescaped.
    if (r < table.rowIds.size() && !table.rowIds[r].empty())
      body_.append("<tr id=\"").append(table.rowIds[r]).append("\">");
    else
      body_ += "<tr>";
    for (size_t c = 0; c < row.size(); ++c) {
      // A cell beyond the last column is still written, as a plain one.
      const bool numeric = c < table.columns.size() && table.columns[c].numeric;
      const bool header = c == table.headerColumn;
      body_.append(header ? "<th scope=\"row\"" : "<td").append(numeric ? " class=\"num\">" : ">");
      body_.append(row[c]).append(header ? "</th>" : "</td>");
    }
    body_ += "</tr>\n";
  }
  body_ += "</tbody>\n</table>\n</div>\n";
}

std::string WebPage::Finish(const std::string& footerHtml) const {
  return head_ + body_ + "</main>\n<footer>\n<p>" + footerHtml + "</p>\n</footer>\n</body>\n</html>\n";
}

}  // namespace kordex
