#pragma once
// The two shared files of the web site: the stylesheet (light and dark colours, tables that
// scroll in their own box) and the small script that sorts tables and filters the search page.

namespace kordex {

extern const char* const kSiteStyleSheet;  // style.css
extern const char* const kSiteScript;      // site.js

}  // namespace kordex
