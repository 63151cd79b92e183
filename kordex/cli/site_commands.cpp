// The command that writes the static web site.

#include <iostream>
#include <ostream>

#include "kordex/cli/site_commands.h"

#include "kordex/cli/command_helpers.h"
#include "kordex/store/safe_file.h"
#include "kordex/web/web_site.h"

namespace kordex::cli {
namespace {

// Command-line text is taken as UTF-8; bytes that are not become U+FFFD, so a page never
// holds broken UTF-8.
std::string ValidUtf8(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The high bits of the first byte give the length: 0xC3 shifted right by 5 is 6, so two bytes.
    // A stray continuation byte such as 0x80 matches no pattern and gets 0.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The length is checked against the end of the text before the loop below reads the following
    // bytes. 0xC0 and 0xC1 are refused because they could only begin overlong forms of ASCII
    // characters.
    bool ok = length > 0 && i + length <= text.size() && (length == 1 || c >= 0xC2);
    for (size_t k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (ok && c >= 0x20 && c != 0x7F) {
      out.append(text, i, length);
      i += length;
    } else {
      // A control character becomes a blank, a broken sequence U+FFFD. After a broken one only a
      // single byte is skipped, so what follows survives: the bytes C3 41 give U+FFFD and then
      // "A".
      out += ok ? " " : "\uFFFD";
      i += ok ? length : 1;
    }
  }
  return out;
}

// The site into folder; its counts.
SiteFolder ExportInto(CommandContext& c, const std::string& dir) {
  // Title and address are checked before the folder is opened, so a wrong option leaves an
  // existing site untouched.
  SiteOptions options;
  if (auto title = c.args.Value("--title")) options.title = ValidUtf8(*title);
  // Without --title the default is in place, so only a given but empty text ends here.
  if (options.title.empty()) throw UsageError{"--title needs a text"};
  if (auto url = c.args.Value("--base-url")) {
    std::string error;
    options.baseUrl = CheckedBaseUrl(*url, error);
    if (!error.empty()) throw UsageError{"--base-url: " + error};
  }
  SiteFolder folder(dir);
  if (!folder.Removed().empty()) c.dialogs.Message(LeftoversMessage(folder.Dir(), folder.Removed()));
  ExportSite(c.session, options, folder);
  // Failures are collected in the folder and reported after the export; callers judge success by
  // the same list.
  for (const std::string& failure : folder.Failures()) std::cerr << "kordex-cli: " << failure << '\n';
  return folder;
}

int RunExportSite(CommandContext& c) {
  // The parts are joined without a separator, which relies on DataDir ending in a slash;
  // StartSession sees to that for --data-dir.
  const SiteFolder folder = ExportInto(c, c.args.Value("--dir").value_or(c.session.settings.DataDir + kSiteFolder));
  // A script takes the printed path for a site that is whole.
  if (folder.Failures().empty()) c.out << folder.Dir() << "index.html\n";
  // The counts go to standard error, so a script reading standard output gets the path or nothing.
  std::cerr << folder.Written() << " files written, " << folder.Unchanged() << " unchanged\n";
  return folder.Failures().empty() ? kExitOk : kExitRefused;
}

std::vector<OptionSpec> ExportSiteOptions() {
  std::vector<OptionSpec> options{
      {"--dir", "DIR", "the folder of the site (default: site in the data directory); created when missing"}};
  // The loop keeps the returned temporary vector alive to its end, so its elements can be moved
  // out instead of copied.
  for (OptionSpec& o : SiteTextOptions()) options.push_back(std::move(o));
  return options;
}

const RegisterCommand kExportSite{
    {"export-site", "[--dir DIR] [--title TEXT] [--base-url URL]",
     "write the static web site and print the path of its home page", ExportSiteOptions(), 0, 0, RunExportSite,
     "Pages whose content did not change are not written again. The database is not changed.\n"
     "The path of the home page is printed only when every file of the site was written."}};

}  // namespace

// Kept apart from --dir so that another command can offer the same two options, which ExportInto
// reads by these names.
std::vector<OptionSpec> SiteTextOptions() {
  return {{"--title", "TEXT", std::string("the name of the site (default: ") + kDefaultSiteTitle + ")"},
          {"--base-url", "URL", "the http(s) address the site will be published at: canonical links and sitemap.xml"}};
}

// Takes the same way as export-site but prints neither the path nor the counts, leaving the caller
// only the verdict.
bool WriteWebSite(CommandContext& c, const std::string& dir) { return ExportInto(c, dir).Failures().empty(); }

}  // namespace kordex::cli
