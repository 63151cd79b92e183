// The web site of a small model written into a temporary folder: exact pages, names escaped
// and mapped, safe file names, links that resolve inside the folder, compare-before-write,
// canonical links and the sitemap.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>

#include "kordex/store/safe_file.h"
#include "kordex/web/web_site.h"
#include "kordex/web/web_text.h"
#include "tests/kordex/export/export_fixture.h"

namespace kordex::testing {
namespace {

namespace fs = std::filesystem;

// Compares with tests/kordex/fixtures/web/<name>; KORDEX_UPDATE_GOLDEN=1 rewrites the file.
void ExpectWebGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(KORDEX_TEST_FIXTURES) + "/web/" + name;
  // Only the presence of the variable counts, so even KORDEX_UPDATE_GOLDEN=0 rewrites the files.
  // Such a run compares nothing here.
  if (std::getenv("KORDEX_UPDATE_GOLDEN")) {
    PutFile(path, actual);
    return;
  }
  EXPECT_EQ(FileText(path), actual) << "golden file " << path;
}

// Names are relative to dir, and the walk also returns folders, so an unexpected subfolder shows
// up as an extra entry in the set.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) names.insert(fs::relative(e.path(), dir).string());
  return names;
}

// The model comes from the export fixture's session, which a test may change or replace between
// exports. The target folder stays the same for the whole test, so a second export meets the files
// of the first.
class WebSiteTest : public ExportTest {
 protected:
  // Each call opens a new SiteFolder on the same path. What a later export knows of an earlier one
  // therefore comes from the disk, while the counts and failures of the returned object belong to
  // that one export.
  SiteFolder Export(const SiteOptions& options = {}) {
    SiteFolder folder(dir.path() + "site");
    ExportSite(session, options, folder);
    return folder;
  }
  std::string Page(const std::string& name) const { return FileText(dir.path() + "site/" + name); }

  TempDir dir;
};

TEST_F(WebSiteTest, SmallSiteIsWrittenByteForByte) {
  const SiteFolder folder = Export();
  EXPECT_TRUE(folder.Failures().empty());
  // The set must match completely, so an extra file fails as surely as a missing one. No
  // sitemap.xml is expected, because the default options give no base address.
  EXPECT_EQ(FilesIn(folder.Dir()), (std::set<std::string>{"clans.html",
                                                          "game-1-friday-night.html",
                                                          "game-2-saturday.html",
                                                          "game-3-empty-night.html",
                                                          "index.html",
                                                          "league.html",
                                                          "level-1-dm3.html",
                                                          "level-2-ctf-twin-bastions.html",
                                                          "level-3-dm3.html",
                                                          "level-4-a-very-long-map-name.html",
                                                          "player-1-ann.html",
                                                          "player-2-bob-co.html",
                                                          "player-3-cy.html",
                                                          "player-4-dee.html",
                                                          "player-5-eve.html",
                                                          "ranking.html",
                                                          "search.html",
                                                          "site.js",
                                                          "style.css",
                                                          kSiteManifest}));
  // These pages are compared in full with the golden files; the others are checked by name only.
  for (const char* name :
       {"index.html", "level-2-ctf-twin-bastions.html", "player-1-ann.html", "clans.html", "league.html"})
    ExpectWebGolden(name, Page(name));
}

TEST_F(WebSiteTest, EveryPageIsAFullDocumentWhoseLinksStayInTheFolder) {
  // Giving a base address is what brings in the canonical links and sitemap.xml; the title carries
  // characters that must be escaped on each page.
  const SiteFolder folder = Export({"Friday & <friends>", "https://stats.example.org/zentor/"});
  // Group 1 is the bare target between the quotes, for links as well as for scripts and images.
  const std::regex link("(?:href|src)=\"([^\"]*)\"");
  const std::set<std::string> files = FilesIn(folder.Dir());
  for (const std::string& name : files) {
    // The length is tested first because substr would throw when size() - 5 wraps round on a
    // shorter name.
    if (name.size() < 5 || name.substr(name.size() - 5) != ".html") continue;
    const std::string page = Page(name);
    SCOPED_TRACE(name);
    EXPECT_EQ(page.rfind("<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u);
    EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("<link rel=\"canonical\" href=\"https://stats.example.org/zentor/" + name + "\">"),
              std::string::npos);
    EXPECT_NE(page.find("Friday &amp; &lt;friends&gt;</a>"), std::string::npos);
    EXPECT_EQ(page.find("<frame"), std::string::npos);
    // The iterator refers to page and link without copying them, so both must outlive the loop.
    for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1].str();
      // Absolute addresses under the base, such as the canonical link, are passed over; they would
      // otherwise fail the colon check below.
      if (target.rfind("https://stats.example.org/zentor/", 0) == 0) continue;
      // The part after # is cut off, so a target such as page.html#top is looked up as page.html.
      // A target that is only an anchor leaves an empty name and means the page itself.
      const std::string file = target.substr(0, target.find('#'));
      EXPECT_TRUE(file.empty() || files.count(file)) << target;
      // A colon would mean a scheme such as http: or javascript:, and so a link that leaves the
      // folder.
      EXPECT_EQ(target.find(':'), std::string::npos) << target;
    }
  }
  const std::string sitemap = Page("sitemap.xml");
  EXPECT_NE(sitemap.find("<loc>https://stats.example.org/zentor/player-2-bob-co.html</loc>"), std::string::npos);
  // The sitemap lists pages, not the files that serve them.
  EXPECT_EQ(sitemap.find("style.css"), std::string::npos);
}

TEST_F(WebSiteTest, PagesAlreadyOnDiskAreNotWrittenAgain) {
  // The 19 are the 17 HTML pages, style.css and site.js. The folder holds 20 files, as the
  // manifest is not counted.
  EXPECT_EQ(Export().Written(), 19);
  const fs::path keep = dir.path() + "site/game-2-saturday.html";
  // The modification time shows a rewrite even when the bytes come out the same, which comparing
  // contents would miss.
  const auto before = fs::last_write_time(keep);
  const SiteFolder again = Export();
  EXPECT_EQ(again.Written(), 0);
  EXPECT_EQ(again.Unchanged(), 19);
  // The 3 game, 4 level and 5 player pages are not even made; the pages of the whole site are.
  EXPECT_EQ(again.Kept(), 12);
  // One more frag on the first level changes that level, its game, its players and the totals.
  session.model.AddFragMatrix(1, 2, 1, 1);
  // The frag matrix call above takes the level, the victim's slot, the killer's slot and the
  // number, in the same order as in ViewsModelBuilder::Frag. The kill is booked here for the
  // killer, slot 1.
  session.model.AddStat(1, 1, ColKills, 1);
  const SiteFolder changed = Export();
  EXPECT_GT(changed.Written(), 0);
  // Some pages must be written and some not: game 2 has no part in the change, so its page keeps
  // its old time.
  EXPECT_LT(changed.Written(), 19);
  EXPECT_EQ(fs::last_write_time(keep), before);
  // Made again: level 1, game 1 and the pages of Ann, Bob & Co and Cy, who played there.
  EXPECT_EQ(changed.Kept(), 12 - 5);
}

// A page is kept only when the last export, of the same program and options, made it from the
// same inputs and its file is still the one that export left.
TEST(SiteManifest, KeepsOnlyPagesLeftAsTheLastExportLeftThem) {
  TempDir dir;
  const std::string site = dir.path() + "site/";
  {
    SiteFolder first(site);
    // The key stands for the program and options. Manifests are matched on it as a whole, before
    // any single page is looked at.
    first.OpenManifest("key");
    // The 7 stands for the inputs a page was made from; Keep must later be asked with the same
    // number.
    for (const char* name : {"a.html", "b.html", "c.html", "d.html"}) first.Put(name, name, 7);
    // Put without that number marks a page that is made on each export, so Keep refuses it below
    // even though its file is untouched.
    first.Put("e.html", "made every time");
    first.SaveManifest();
    EXPECT_TRUE(first.Failures().empty());
  }
  // Three ways for a file to differ from what the export left: other contents, no file at all, and
  // for d.html only an earlier modification time with the same bytes.
  PutFile(site + "b.html", "edited by hand");
  fs::remove(site + "c.html");
  fs::last_write_time(site + "d.html", fs::last_write_time(site + "d.html") - std::chrono::hours(1));
  SiteFolder next(site);
  next.OpenManifest("key");
  // Only a.html passes. The names b to d fail on their files, e.html has no recorded inputs, and
  // x.html was never put.
  const std::pair<const char*, bool> cases[] = {{"a.html", true},  {"b.html", false}, {"c.html", false},
                                                {"d.html", false}, {"e.html", false}, {"x.html", false}};
  for (const auto& [name, kept] : cases) EXPECT_EQ(next.Keep(name, 7), kept) << name;
  // The file is unchanged, but 8 instead of 7 says its inputs are not, so the page has to be made
  // again.
  EXPECT_FALSE(next.Keep("a.html", 8));
  // Refused pages add nothing to the count or the names; a page belongs to this export only once
  // it is kept or put.
  EXPECT_EQ(next.Kept(), 1);
  EXPECT_EQ(next.Names(), std::vector<std::string>{"a.html"});

  // The manifest written now holds what this export kept and put; another key or a damaged
  // manifest keeps nothing.
  next.SaveManifest();
  // The page was only kept by the previous export, not written, and still has to be in the
  // manifest that export saved.
  SiteFolder same(site);
  same.OpenManifest("key");
  EXPECT_TRUE(same.Keep("a.html", 7));
  SiteFolder other(site);
  other.OpenManifest("another key");
  EXPECT_FALSE(other.Keep("a.html", 7));
  // The original lines stay intact and one foreign line is added. Even a.html is then refused, so
  // a damaged manifest is dropped as a whole rather than read as far as it goes.
  const std::string text = FileText(site + kSiteManifest);
  PutFile(site + kSiteManifest, text + "not a line of the manifest\n");
  SiteFolder damaged(site);
  damaged.OpenManifest("key");
  EXPECT_FALSE(damaged.Keep("a.html", 7));
}

TEST_F(WebSiteTest, LevelsPlayedGoOnPartsThatStayWhenNewLevelsCome) {
  ViewsModelBuilder b;
  b.model.SetArrays(1000, 10);
  const int g = b.AddGame("Long night");
  // The title is built before AddMap raises the record count, so its number equals the record's:
  // record 501 is called dm501 and its page level-501-dm501.html.
  auto level = [&] {
    b.Frag(b.AddMap(g, "dm" + std::to_string(b.model.MapRecordCount() + 1), {"Ann", "Bob"}), "Ann", "Bob");
  };
  // A part holds 500 levels, so 501 fills the first part and leaves a single level for the second.
  for (int i = 0; i < 501; ++i) level();
  // The model is copied, so b can go on growing. Later levels reach the session only after another
  // assignment, and the selection is refreshed after each one.
  session.model = b.model;
  session.selection.UpdateChooseDate();
  Export();
  const std::string player = Page("player-1-ann.html");
  // The newest level is listed on the player's own page. Level 481 is 21st from the end and is
  // found only on the parts.
  EXPECT_NE(player.find("<th scope=\"row\"><a href=\"level-501-dm501.html\">"), std::string::npos);
  EXPECT_EQ(player.find("level-481-dm481.html"), std::string::npos);
  // In played-1-2 the first number is the player and the second the part.
  EXPECT_NE(player.find("<a href=\"played-1-2.html\">levels 501 to 501</a>"), std::string::npos);
  EXPECT_NE(Page("played-1-1.html").find("<td class=\"num\">500</td>"), std::string::npos);

  const auto firstPart = fs::last_write_time(dir.path() + "site/played-1-1.html");
  // Level 502 goes into the second part. The first still covers levels 1 to 500, so its file must
  // keep its time.
  level();
  session.model = b.model;
  session.selection.UpdateChooseDate();
  Export();
  EXPECT_EQ(fs::last_write_time(dir.path() + "site/played-1-1.html"), firstPart);
  EXPECT_NE(Page("played-1-2.html").find("level-502-dm502.html"), std::string::npos);
}

TEST_F(WebSiteTest, ExportLeavesTheMainWindowsSelectionAndTotalsAlone) {
  // The three selections are one map of a game, a whole game and all games; 0 stands for the
  // whole. They differ in whether the window's figures rest on totals in the scratch record, which
  // an export may overwrite.
  for (const auto& [game, map] : {std::pair{2, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
    session.selection.SelectGame(game);
    session.selection.SelectMap(map);
    // What the window shows is taken as copies before the export, so there is something
    // independent to compare with afterwards.
    const Grid shown = session.selection.Players();
    const auto totals = session.model.StatRow(session.model.ScratchRecord(), 1);
    const int record = session.selection.CurrentMap();
    Export();
    EXPECT_EQ(session.selection.GameIndex(), game);
    EXPECT_EQ(session.selection.MapIndex(), map);
    EXPECT_EQ(session.selection.Players(), shown);
    EXPECT_EQ(session.selection.CurrentMap(), record);
    EXPECT_EQ(session.selection.CurrentGame(), game);
    // Totals the window shows are made again when read; a single map does not use them.
    if (map == 0) {
      session.selection.MakeTotals();
      EXPECT_EQ(session.model.StatRow(session.model.ScratchRecord(), 1), totals) << game;
    }
  }
}

TEST_F(WebSiteTest, NamesWithMarkupAndEveryGlyphAreEscapedAndMapped) {
  std::string everyGlyph;
  // The loop starts at 1 and leaves out the zero byte, which gives a name of 255 characters with
  // each other code once.
  for (int c = 1; c < 256; ++c) everyGlyph += static_cast<char>(c);
  ViewsModelBuilder b;
  const int g = b.AddGame("<script>alert(1)</script>");
  // The hostile texts are spread over the three places a name can come from: game, level and
  // player. The second player's name also tries to climb out of the folder.
  const int m = b.AddMap(g, "\"><img src=x>", {everyGlyph, "../../etc/passwd", "<b>\"quoted\" & 'single'</b>"});
  b.Frag(m, everyGlyph, "../../etc/passwd", 2);
  b.Frag(m, "<b>\"quoted\" & 'single'</b>", everyGlyph, 1);
  session.model = b.model;
  session.selection.UpdateChooseDate();
  const SiteFolder folder = Export();
  EXPECT_TRUE(folder.Failures().empty());

  // A slug is made of groups of small letters and digits joined by single dashes, and may be
  // missing altogether, as for a name without letters or digits. The sitemap is not in the pattern
  // because no base address is given.
  const std::regex safeName(
      "(index|ranking|league|clans|search)\\.html|style\\.css|site\\.js|\\.kordex-site|"
      "(game|level|player)-[0-9]+(-[a-z0-9]+(-[a-z0-9]+)*)?\\.html");
  for (const std::string& name : FilesIn(folder.Dir())) {
    EXPECT_TRUE(std::regex_match(name, safeName)) << name;
    // The style sheet, the script and the manifest are searched too, not only the pages.
    const std::string page = Page(name);
    for (const char* raw : {"<script>alert", "<img src=x", "<b>", "\"quoted\""})
      EXPECT_EQ(page.find(raw), std::string::npos) << name << ": " << raw;
  }
  // The level's title loses its quotes, brackets and equals sign in the file name, each run of
  // them becoming one dash: img-src-x.
  const std::string level = Page("level-1-img-src-x.html");
  EXPECT_NE(level.find("<h1>&quot;&gt;&lt;img src=x&gt;</h1>"), std::string::npos);
  // Single quotes stay as they are; the double quotes, ampersand and angle brackets are replaced.
  EXPECT_NE(level.find("&lt;b&gt;&quot;quoted&quot; &amp; 'single'&lt;/b&gt;"), std::string::npos);
  // The expected text comes from GlyphHtml itself, so this shows only that the page uses it. What
  // it returns is checked in the WebText tests.
  EXPECT_NE(level.find(GlyphHtml(everyGlyph)), std::string::npos);
  EXPECT_TRUE(fs::exists(folder.Dir() + "player-2-etc-passwd.html"));
}

// The menu's export asks whether to open the home page when a browser is at hand (the desktop's
// default, or one located), and starts it through the session's desktop.
TEST_F(WebSiteTest, TheMenuExportOffersTheBrowserWhenOneIsAtHand) {
  // The first four fields set the scene and the last three are the outcome. started means that the
  // browser really came up, not that a start was tried.
  struct Case {
    std::string defaultBrowser;
    std::string stored;
    bool answer;
    bool startFails;
    bool asked;
    std::vector<std::string> messages;
    bool started;
  };
  // In the first row no browser is known, so the prepared yes is never used. In the last the start
  // fails: the user sees a message, but the export itself still counts as done.
  const Case cases[] = {
      {"", kNoBrowser, true, false, false, {}, false},
      {"/usr/bin/webview", kNoBrowser, false, false, true, {}, false},
      {"/usr/bin/webview", kNoBrowser, true, false, true, {}, true},
      {"", "/opt/viewer", true, false, true, {}, true},
      {"/usr/bin/webview", kNoBrowser, true, true, true, {"Invalid path to browser!"}, false},
  };
  for (const Case& c : cases) {
    ScriptedDialogs scripted;
    scripted.yesNoAnswers = {c.answer};
    desktop.defaultBrowser = c.defaultBrowser;
    desktop.startFails = c.startFails;
    // The desktop is shared by all rows, so its record of starts is emptied here. The dialogs are
    // made anew for each row and need no clearing.
    desktop.started.clear();
    session.options.BrowserLocation = c.stored;
    const std::string site = dir.path() + "menu-site/";
    EXPECT_TRUE(WebSiteExportAction(session, {}, site, scripted, true));
    EXPECT_EQ(scripted.questions.size(), c.asked ? 1U : 0U) << c.defaultBrowser << c.stored;
    EXPECT_EQ(scripted.messages, c.messages) << c.defaultBrowser << c.stored;
    // The desktop's default comes before the stored path, which is used only when there is no
    // default.
    const std::string browser = c.defaultBrowser.empty() ? c.stored : c.defaultBrowser;
    // A start that fails is recorded as well, so the last row expects one entry although started
    // is false.
    EXPECT_EQ(desktop.started.size(), c.answer && c.asked ? 1U : 0U);
    if (c.started) {
      EXPECT_EQ(desktop.started.at(0), (std::vector<std::string>{browser, site + "index.html"}));
    }
  }
}

TEST(WebText, GlyphsBecomeLookAlikesWithTheirColours) {
  // Some literals are split, as in "\x11" "Blade", because a hex escape takes in as many hex
  // digits as follow and would swallow the B.
  const struct {
    std::string glyphs;
    // Neighbouring glyphs of one colour share a span. A blank between two brown letters stays
    // inside it, while a blank after an uncoloured letter stays outside. Blanks at either end are
    // dropped.
    std::string html;
    // The plain form is not escaped: a<b> comes back as it went in, so it must be escaped before
    // it goes into a page.
    std::string plain;
  } cases[] = {
      {"\x10OX\x11"
       "Blade",
       "<span class=\"g-gold\">[</span>OX<span class=\"g-gold\">]</span>Blade", "[OX]Blade"},
      {"\x90\xCF\xD8\x91\xC2\xEC\xE1\xE4\xE5",
       "<span class=\"g-red\">[</span><span class=\"g-brown\">OX</span>"
       "<span class=\"g-red\">]</span><span class=\"g-brown\">Blade</span>",
       "[OX]Blade"},
      {"\x12\x13\x1B", "<span class=\"g-gold\">019</span>", "019"},
      {"  A\xA0\xC2  ", "A <span class=\"g-brown\">B</span>", "A B"},
      {"\xC1\xA0\xC2", "<span class=\"g-brown\">A B</span>", "A B"},
      {"a<b>&\"c", "a&lt;b&gt;&amp;&quot;c", "a<b>&\"c"},
      {"\x1D\x1E\x1F\x05", "<span class=\"g-gold\">\u2501\u2501\u2501\u00B7</span>", "\u2501\u2501\u2501\u00B7"},
      {"\x80\x8A\x8D", "", ""},
      {"A\xB7"
       "B",
       "A\u00B7B", "A\u00B7B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GlyphHtml(c.glyphs), c.html) << c.glyphs;
    EXPECT_EQ(GlyphPlain(c.glyphs), c.plain) << c.glyphs;
  }
  // Every code has a printable look-alike of valid UTF-8 (a blank for the empty glyphs).
  const std::regex utf8Char("[\\x21-\\x7E]|[\\xC2-\\xDF][\\x80-\\xBF]|\\xE2[\\x80-\\xBF][\\x80-\\xBF]| ");
  // The alternatives are printable ASCII, a two-byte character, a three-byte one that begins with
  // E2, and a single blank.
  for (int code = 0; code < 256; ++code) {
    const WebGlyph& g = GlyphForWeb(static_cast<unsigned char>(code));
    EXPECT_TRUE(std::regex_match(std::string(g.text), utf8Char)) << code;
    // Codes 32 to 127 are the uncoloured ones and have no class; each code outside that range must
    // name one.
    EXPECT_EQ(g.cssClass == nullptr, code >= 32 && code < 128) << code;
  }
  // This text is read as Latin-1, not as glyphs: E9 becomes the two-byte letter, and the control
  // codes 01 and 85 each become a blank, which is not trimmed at the end.
  EXPECT_EQ(Latin1Text("Caf\xE9\x01\x85"), "Caf\u00E9  ");
}

TEST(WebText, SlugsAndFileNamesNeverMakeAPath) {
  // Glyphs are turned into letters first, so C1 C2 gives ab, while a name of brackets alone leaves
  // an empty slug. Runs of other characters shrink to one dash, dashes at the ends go, and 60
  // letters are cut to 40.
  const std::pair<std::string, std::string> slugs[] = {{"[OX]Blade", "ox-blade"},
                                                       {"../../etc/passwd", "etc-passwd"},
                                                       {"\x10\x11", ""},
                                                       {"A  B--C", "a-b-c"},
                                                       {std::string(60, 'x'), std::string(40, 'x')},
                                                       {"ctf Twin \"Bastions\"", "ctf-twin-bastions"},
                                                       {"\xC1\xC2", "ab"}};
  for (const auto& [text, slug] : slugs) EXPECT_EQ(Slug(text), slug) << text;
  // Refused are the empty name, both kinds of slash, a leading dot and a blank.
  for (const char* bad : {"", "../x.html", "a/b.html", ".hidden", "x y.html", "a\\b"})
    EXPECT_FALSE(SafeFileName(bad)) << bad;
  EXPECT_TRUE(SafeFileName("player-12-ox-blade.html"));

  TempDir dir;
  SiteFolder folder(dir.path() + "out");
  // A bad name is noted as a failure and the program goes on. Had it been written, the file would
  // have landed beside the out folder, which is where the last check looks.
  folder.Put("../escape.html", "x");
  folder.Flush();
  EXPECT_EQ(folder.Failures(), std::vector<std::string>{"../escape.html: not a plain file name"});
  EXPECT_FALSE(fs::exists(dir.path() + "escape.html"));
}

TEST(WebSiteOptions, BaseUrlMustBeAPlainWebAddress) {
  std::string error;
  // A missing closing slash is added and an existing one is not doubled, so page names can be
  // appended directly.
  EXPECT_EQ(CheckedBaseUrl("https://example.org/stats", error), "https://example.org/stats/");
  EXPECT_EQ(CheckedBaseUrl("http://example.org/", error), "http://example.org/");
  // An empty address means that none was given and is no error. A refused address returns an empty
  // string too, so only the error text tells the two apart.
  EXPECT_EQ(CheckedBaseUrl("", error), "");
  EXPECT_TRUE(error.empty());
  // In order: another scheme, no scheme, no host, a quote with angle brackets, a blank, and a
  // script in place of an address.
  for (const char* bad : {"ftp://example.org/", "example.org", "https://", "https://a.org/\"><script>",
                          "https://a.org/x y", "javascript:alert(1)"}) {
    EXPECT_EQ(CheckedBaseUrl(bad, error), "") << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace kordex::testing
