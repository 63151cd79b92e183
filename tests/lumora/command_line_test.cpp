// The command line: options, the usage text and the default extension.
#include <gtest/gtest.h>

#include <thread>

#include "lumora/bsp_file.h"
#include "lumora/command_line.h"

namespace lumora {
namespace {

// Feeds argument lists to ParseCommandLine and checks the options, the printed lines and the fatal
// text that come back. Parse gathers all three into one value, so a test can tell an accepted
// command line from a refused one by whether the fatal text is empty. The refusals are a table of
// argument lists with their exact messages. The rule for the default extension is tested directly
// and, for a very long path, through the whole parser.
struct Outcome {
  RunOptions options;
  std::string printed;
  std::string fatal;  // empty when the options were accepted
};

// The capture ends after the catch, so standard output is restored for a refused command line too;
// the flush brings buffered text into the capture first. After a fatal error the options keep
// their defaults, because the assignment did not take place.
Outcome Parse(const std::vector<std::string>& arguments) {
  Outcome outcome;
  ScopedFatalErrorThrows throws;
  ::testing::internal::CaptureStdout();
  try {
    outcome.options = ParseCommandLine(arguments);
  } catch (const FatalErrorException& error) {
    outcome.fatal = error.what();
  }
  std::fflush(stdout);
  outcome.printed = ::testing::internal::GetCapturedStdout();
  return outcome;
}

// The text begins with a line feed and ends without one, so an error message can be put directly
// in front of it, as the refused cases below expect.
TEST(CommandLine, UsageTextIsTheThirteenLinesJoinedByLineFeeds) {
  EXPECT_EQ(std::string(kUsageText),
            "\nusage: lumora <options> bspfile\n\noptions list\n------------\n"
            "[-extra]       - for extra light samplings\n"
            "[-dist dist]   - to tweak the light distance (default = 1.0)\n"
            "[-light min]   - to set the minimum light level (default = 0 )\n"
            "[-threads num] - number of threads (default = all cores)\n"
            "[-range range] - to tweak the light range fade (default = 0.5)\n"
            "[-nolit]       - no coloured-light .lit file beside the map\n"
            "[-o file]      - write the relit map to file, leaving the map as it is\n"
            "[-check]       - report what a run would do and write nothing");
}

TEST(CommandLine, DefaultsAndOptionsInArgumentOrder) {
  const Outcome plain = Parse({"mymap"});
  EXPECT_EQ(plain.fatal, "");
  EXPECT_EQ(plain.printed, "");
  EXPECT_EQ(plain.options.mapPaths, std::vector<std::string>{"mymap.bsp"});
  EXPECT_FALSE(plain.options.settings.extraSampling);
  EXPECT_EQ(plain.options.settings.scaledist, 1.0f);
  EXPECT_EQ(plain.options.settings.rangescale, 0.5f);
  EXPECT_EQ(plain.options.settings.minimumLight, 0);
  EXPECT_TRUE(plain.options.settings.litFile);
  // The library may return 0 when it cannot tell the number of cores, and the default is then one
  // thread.
  const unsigned hardware = std::thread::hardware_concurrency();
  EXPECT_EQ(plain.options.settings.threadCount, hardware == 0 ? 1 : static_cast<int>(hardware));

  // An option may be repeated: -light prints its line twice and the last value, 30, counts. The
  // options -threads and -nolit take effect without printing anything.
  const Outcome all = Parse({"-range", "0.75", "-extra", "-dist", "2.5", "-light", "20", "-light", "30", "-threads",
                             "3", "-nolit", "maps/x.bsp"});
  EXPECT_EQ(all.fatal, "");
  EXPECT_EQ(all.printed,
            "rangescale adjusted\nextra sampling enabled\nscaledist adjusted\n"
            "minimum light level adjusted\nminimum light level adjusted\n");
  EXPECT_TRUE(all.options.settings.extraSampling);
  EXPECT_EQ(all.options.settings.scaledist, 2.5f);
  EXPECT_EQ(all.options.settings.rangescale, 0.75f);
  EXPECT_EQ(all.options.settings.minimumLight, 30);
  EXPECT_EQ(all.options.settings.threadCount, 3);
  EXPECT_FALSE(all.options.settings.litFile);
  EXPECT_EQ(all.options.mapPaths, std::vector<std::string>{"maps/x.bsp"});

  // The first argument that is not an option begins the list of maps, and each map gets the
  // extension by itself, so maps/b.bsp stays as it is.
  const Outcome several = Parse({"-extra", "a", "maps/b.bsp", "c"});
  EXPECT_EQ(several.fatal, "");
  EXPECT_EQ(several.options.mapPaths, (std::vector<std::string>{"a.bsp", "maps/b.bsp", "c.bsp"}));
}

struct RefusedCase {
  std::vector<std::string> arguments;
  std::string fatal;
};

// An option after a map path is refused, as is a last option without its value. The whole value
// has to be a number, so "12abc" fails although it starts with one, and 1e39 fails because it is
// beyond the range of a float. A bad -light value gives its message alone, while -threads, -dist
// and -range add the usage text.
TEST(CommandLine, WrongCommandLinesStop) {
  const std::string usage = kUsageText;
  const std::vector<RefusedCase> cases = {
      {{}, usage},
      {{"mymap", "-extra"}, usage},
      {{"a", "b", "-light", "3"}, usage},
      {{"-extra"}, usage},
      {{"-dist"}, usage},
      {{"-range"}, usage},
      {{"-light"}, usage},
      {{"-threads"}, usage},
      {{"-light", "256", "mymap"}, "Invalid -light value.  Valid range (0 - 255)"},
      {{"-light", "-1", "mymap"}, "Invalid -light value.  Valid range (0 - 255)"},
      {{"-light", "99999999999", "mymap"}, "Invalid -light value.  Valid range (0 - 255)"},
      {{"-light", "1e2", "mymap"}, "Invalid -light value.  Valid range (0 - 255)"},
      {{"-light", "12abc", "mymap"}, "Invalid -light value.  Valid range (0 - 255)"},
      {{"-light", "0x20", "mymap"}, "Invalid -light value.  Valid range (0 - 255)"},
      {{"-threads", "abc", "mymap"}, "Invalid -threads value \"abc\": a whole number from 1 to 4096" + usage},
      {{"-threads", "0", "mymap"}, "Invalid -threads value \"0\": a whole number from 1 to 4096" + usage},
      {{"-threads", "-4", "mymap"}, "Invalid -threads value \"-4\": a whole number from 1 to 4096" + usage},
      {{"-dist", "abc", "mymap"}, "Invalid -dist value \"abc\": a real number of at least 0" + usage},
      {{"-dist", "-1", "mymap"}, "Invalid -dist value \"-1\": a real number of at least 0" + usage},
      {{"-dist", "1e39", "mymap"}, "Invalid -dist value \"1e39\": a real number of at least 0" + usage},
      {{"-range", "-1", "mymap"}, "Invalid -range value \"-1\": a real number above 0" + usage},
      {{"-range", "0", "mymap"}, "Invalid -range value \"0\": a real number above 0" + usage},
      {{"-range", "nan", "mymap"}, "Invalid -range value \"nan\": a real number above 0" + usage},
      {{"-o", "out.bsp", "a", "b"}, "-o writes one map, not 2" + usage},
      {{"-o"}, usage},
      {{"-LIGHT", "20", "mymap"}, "Unknown option \"-LIGHT\""},
      {{"-", "mymap"}, "Unknown option \"-\""},
  };
  for (const RefusedCase& c : cases) {
    std::string joined;
    for (const auto& a : c.arguments) joined += a + " ";
    EXPECT_EQ(Parse(c.arguments).fatal, c.fatal) << joined;
  }
  // The ends of the ranges are allowed: 255, 4096 and a -dist of 0. A -range of 0 is refused
  // above, since it has to be greater than 0.
  EXPECT_EQ(Parse({"-light", "255", "mymap"}).fatal, "");
  EXPECT_EQ(Parse({"-threads", "4096", "-dist", "0", "-range", "1e-3", "mymap"}).fatal, "");
  // Asking for help ends the parsing: the bad -threads value behind it gives no error, and no map
  // path is required.
  for (const char* help : {"-help", "--help", "-h"}) {
    const Outcome asked = Parse({"-extra", help, "-threads", "abc"});
    EXPECT_EQ(asked.fatal, "") << help;
    EXPECT_TRUE(asked.options.help) << help;
  }
}

// A dot in a folder name does not count, so old.maps/mymap gets the extension. The backslash is no
// separator, which makes old.maps\mymap one component that already has a dot. A dot at the start
// of a name is no extension, but one at its end is.
TEST(CommandLine, DefaultExtensionLooksOnlyAtTheLastPathComponent) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"maps/mymap", "maps/mymap.bsp"},
      {"maps/mymap.bsp", "maps/mymap.bsp"},
      {"old.maps/mymap", "old.maps/mymap.bsp"},
      {"old.maps\\mymap", "old.maps\\mymap"},
      {".hidden", ".hidden.bsp"},
      {"a.", "a."},
      {"", ".bsp"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(AppendDefaultExtension(path, ".bsp"), expected) << path;
  // The path of 5000 + 1 + 3000 characters has to come back whole, so no buffer of fixed size may
  // cut it short.
  const std::string longPath = std::string(5000, 'd') + "/" + std::string(3000, 'm');
  EXPECT_EQ(Parse({longPath}).options.mapPaths, std::vector<std::string>{longPath + ".bsp"});
}

}  // namespace
}  // namespace lumora
