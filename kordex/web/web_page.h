#pragma once
// One page of the web site: the shared head (charset, language, viewport, colour schemes,
// stylesheet, script, canonical link), the navigation bar, and the pieces pages are made of.
// Every text handed in is escaped HTML already; the helpers add markup only.

#include <string>
#include <vector>

namespace kordex {

// The pages every page links to in the navigation bar.
enum class NavPage { Home, Ranking, League, Clans, Search, None };

struct TableColumn {
  std::string headerHtml;
  bool numeric = false;  // right-aligned, sorted as numbers
};

struct HtmlTable {
  std::string captionHtml;
  std::vector<TableColumn> columns;
  // Cell HTML per row; cell headerColumn is the row's header cell.
  std::vector<std::vector<std::string>> rows;
  size_t headerColumn = 0;
  std::vector<std::string> rowIds;  // optional, one per row
  std::string cssClass;             // added to the table's classes
  bool sortable = true;
};

class WebPage {
 public:
  // fileName is the page's own name in the site folder, for the canonical link.
  WebPage(std::string fileName, const std::string& titleText, const std::string& siteTitle, const std::string& baseUrl,
          NavPage current);

  void Add(const std::string& html) { body_ += html; }
  void Heading(int level, const std::string& html);
  void Paragraph(const std::string& html);
  void Table(const HtmlTable& table);

  // The complete page.
  std::string Finish(const std::string& footerHtml) const;
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::string head_;
  std::string body_;
  int tables_ = 0;
};

// <a href="target">html</a>
std::string Link(const std::string& target, const std::string& html);

}  // namespace kordex
