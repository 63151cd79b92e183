// The whole program, run as a user runs it: exact output on standard output, exit codes,
// and the map file changed only by a complete run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "lumora/command_line.h"
#include "tests/lumora/support/map_builder.h"
#include "tests/lumora/support/run_program.h"

namespace lumora {
namespace {

using testmaps::ProgramResult;
using testmaps::TemporaryFolder;

// Expected outputs below are built by joining this text with further pieces and are compared byte
// for byte, so a change to a single banner character fails many tests at once.
const std::string kBanner =
    "v1.00, last compiled 21/5/97.\n"
    "lumora relights the faces of a compiled Zentor map\n"
    "from the light entities it holds.\n"
    "----- LightFaces ----\n";
// Comes straight after the banner and any option messages already printed, and before the error
// text. It is expected on standard output, not on standard error.
const std::string kErrorBanner = "************ ERROR ************\n";

// Runs the built program as a separate process, so exit codes, output and files are checked from
// outside, with none of its state shared with the tests.
ProgramResult Lumora(const std::vector<std::string>& arguments) {
  return testmaps::RunProgram(testmaps::LumoraProgram(), arguments);
}

// One pillar of 60 x 60 units and two entities, neither of them a light. Runs without a minimum
// light therefore report "2 entities read" and "lightdatasize: 0", which several tests below rely
// on.
testmaps::MapSpec UnlitRoom() {
  testmaps::MapSpec spec;
  spec.boxes = {{{200, 200, 0}, {260, 260, 256}}};
  spec.entities = {testmaps::Worldspawn(), testmaps::Entity("info_player_start", {{"origin", "64 64 24"}})};
  return spec;
}

// Splits a complete run's output into what comes before the elapsed-time line and checks
// that line.
std::string WithoutElapsedLine(const std::string& output) {
  // The leading " *" takes in the padding before the number, so the text that is returned ends
  // right after the newline of the previous line. For "0 switchable light styles\n   0.1 seconds
  // elapsed\n" it returns "0 switchable light styles\n".
  static const std::regex line(" *[0-9]+\\.[0-9] seconds elapsed\n$");
  std::smatch match;
  // EXPECT rather than ASSERT, because the fatal form needs a function that returns void. The test
  // goes on after a failure, which is why the next line has to cope with an empty match.
  EXPECT_TRUE(std::regex_search(output, match, line)) << output;
  return match.empty() ? output : output.substr(0, static_cast<size_t>(match.position(0)));
}

// Options are handled from left to right, and the expected texts pin that down: "-extra" announces
// itself before the missing value of "-dist" ends the run. The value 256 lies one past the valid
// range, "-LIGHT" shows that option names are case-sensitive, and the last case shows ".bsp" being
// added to a bare path.
TEST(Program, WrongCommandLinesPrintTheirErrorAndExitWithOne) {
  const std::string usage = std::string(kUsageText) + "\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, kBanner + kErrorBanner + usage},
      {{"mymap", "-extra"}, kBanner + kErrorBanner + usage},
      {{"-extra", "-dist"}, kBanner + "extra sampling enabled\n" + kErrorBanner + usage},
      {{"-light", "256", "mymap"}, kBanner + kErrorBanner + "Invalid -light value.  Valid range (0 - 255)\n"},
      {{"-LIGHT", "20", "mymap"}, kBanner + kErrorBanner + "Unknown option \"-LIGHT\"\n"},
      {{"/nonexistent/mymap"},
       kBanner + kErrorBanner + "Error opening /nonexistent/mymap.bsp: No such file or directory\n"},
  };
  for (const auto& [arguments, expected] : cases) {
    const ProgramResult result = Lumora(arguments);
    // The joined command line is printed with a failed check, since the loop alone would not tell
    // which case it was.
    std::string joined;
    for (const auto& a : arguments) joined += a + " ";
    EXPECT_EQ(result.output, expected) << joined;
    EXPECT_EQ(result.errors, "") << joined;
    EXPECT_EQ(result.exitCode, 1) << joined;
  }
}

// The map is named without its ending, so this also covers finding room.bsp from "room". Even
// "-light 0" has to print the line about the minimum light level.
TEST(Program, ACompleteRunRewritesOnlyTheEntitiesOfAnUnlitMap) {
  TemporaryFolder folder;
  const std::string path = folder.File("room.bsp");
  const auto built = testmaps::BuildMapBytes(UnlitRoom());
  testmaps::WriteFileBytes(path, built);
  const ProgramResult result = Lumora({"-extra", "-light", "0", folder.File("room")});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // No light reaches the map, so the lighting lump comes out empty.
  EXPECT_EQ(WithoutElapsedLine(result.output),
            kBanner +
                "extra sampling enabled\nminimum light level adjusted\n2 entities read\n"
                "lightdatasize: 0\n0 switchable light styles\n");

  const auto before = testmaps::ReadMapLumps(built);
  const auto after = testmaps::ReadMapLumps(testmaps::ReadFileBytes(path));
  // This takes in the lighting lump, which must be as empty before the run as after it, and the
  // faces, whose records must come back unchanged.
  for (int i = 0; i < kLumpCount; ++i) {
    if (i == LUMP_ENTITIES) continue;
    EXPECT_EQ(after.lumps.lumps[i], before.lumps.lumps[i]) << "lump " << i;
  }
  // Written as the map builder writes it, the text comes back as it was.
  const std::string text =
      "{\n\"classname\" \"worldspawn\"\n}\n"
      "{\n\"classname\" \"info_player_start\"\n\"origin\" \"64 64 24\"\n}\n";
  std::vector<uint8_t> entities(text.begin(), text.end());
  // The entity lump ends with a zero byte after the text, both as the map builder writes it and as
  // the program saves it.
  entities.push_back(0);
  EXPECT_EQ(before.lumps.lumps[LUMP_ENTITIES], entities);
  EXPECT_EQ(after.lumps.lumps[LUMP_ENTITIES], entities);
}

// The cases fail at different points: a light style out of range, entity text that cannot be
// parsed, and a wrong format version. In all three the file must keep its exact bytes.
TEST(Program, FatalErrorsLeaveTheMapFileAsItWas) {
  TemporaryFolder folder;
  struct Case {
    std::string entityText;
    std::string message;
    int32_t version;
  };
  const std::vector<Case> cases = {
      {"{ \"classname\" \"light\" \"style\" \"300\" }", "Bad light style 300 (must be 0-254)", 29},
      {"{ \"message\" \"no end",
       "LoadEntities: entity 0, key \"message\": quoted text without "
       "its closing quote",
       29},
      {"", "%s is version 30, not 29", 30},
  };
  for (const Case& c : cases) {
    testmaps::MapSpec spec = UnlitRoom();
    spec.entityText = c.entityText;
    const std::string path = folder.File("broken.bsp");
    // The lumps are built first and the version is given separately, so a map that is well formed
    // otherwise can carry version 30.
    const auto bytes = testmaps::AssembleMap(testmaps::BuildMapLumps(spec), c.version);
    testmaps::WriteFileBytes(path, bytes);
    const ProgramResult result = Lumora({path});
    std::string message = c.message;
    // The path lies in a temporary folder and is known only at run time, so the table holds "%s"
    // in its place. Messages without the mark stay as they are.
    if (message.find("%s") != std::string::npos) message.replace(message.find("%s"), 2, path);
    EXPECT_EQ(result.output, kBanner + kErrorBanner + message + "\n") << c.entityText;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(testmaps::ReadFileBytes(path), bytes);
  }
}

// A damaged map stands between two good ones, which shows both that the run goes on after a
// failure and that the failure still decides the exit code.
TEST(Program, SeveralMapsAreRelitInTurnAndAFailingOneIsLeftAsItWas) {
  TemporaryFolder folder;
  const auto good = testmaps::BuildMapBytes(UnlitRoom());
  testmaps::MapSpec damagedSpec = UnlitRoom();
  damagedSpec.entityText = "{ \"classname\" \"light\" \"style\" \"300\" }";
  const auto damaged = testmaps::BuildMapBytes(damagedSpec);
  testmaps::WriteFileBytes(folder.File("a.bsp"), good);
  testmaps::WriteFileBytes(folder.File("b.bsp"), damaged);
  testmaps::WriteFileBytes(folder.File("c.bsp"), good);
  testmaps::WriteFileBytes(folder.File("one.bsp"), good);
  // A run on a single map supplies the reference: its report becomes the block expected for each
  // good map below, and its file the expected bytes. ASSERT, because the cut that follows needs a
  // complete output.
  const ProgramResult alone = Lumora({"-light", "8", folder.File("one.bsp")});
  ASSERT_EQ(alone.exitCode, 0) << alone.output;
  // The banner and the option message are cut off because a run prints them once, however many
  // maps follow. The rest holds no path line, which appears only when several maps are given.
  const std::string block =
      WithoutElapsedLine(alone.output).substr((kBanner + "minimum light level adjusted\n").size());

  const ProgramResult result = Lumora({"-light", "8", folder.File("a"), folder.File("b"), folder.File("c.bsp")});
  // The last map succeeds, so the code 1 must have been remembered from the second one.
  EXPECT_EQ(result.exitCode, 1);
  // Without the end anchor used in WithoutElapsedLine, since here a line follows each relit map
  // and all of them have to be removed before comparing.
  static const std::regex elapsed(" *[0-9]+\\.[0-9] seconds elapsed\n");
  EXPECT_EQ(std::regex_replace(result.output, elapsed, ""),
            kBanner + "minimum light level adjusted\n" + folder.File("a.bsp") + "\n" + block + folder.File("b.bsp") +
                "\n" + kErrorBanner + "Bad light style 300 (must be 0-254)\n" + folder.File("c.bsp") + "\n" + block);
  const auto relit = testmaps::ReadFileBytes(folder.File("one.bsp"));
  EXPECT_EQ(testmaps::ReadFileBytes(folder.File("a.bsp")), relit);
  EXPECT_EQ(testmaps::ReadFileBytes(folder.File("b.bsp")), damaged);
  EXPECT_EQ(testmaps::ReadFileBytes(folder.File("c.bsp")), relit);

  // Every map good: exit code 0.
  EXPECT_EQ(Lumora({folder.File("a"), folder.File("c")}).exitCode, 0);
}

TEST(Program, WhatIsNoMapFileIsRefusedWithoutReadingIt) {
  TemporaryFolder folder;
  std::filesystem::create_directory(folder.File("folder.bsp"));
  // Opening a FIFO for reading normally blocks until a writer comes, and no writer ever does here.
  // A program that opened it in the plain way would hang instead of failing.
  ASSERT_EQ(mkfifo(folder.File("fifo.bsp").c_str(), 0600), 0);
  // Far larger than memory, and sparse: only its header is ever read.
  const std::string huge = folder.File("huge.bsp");
  testmaps::WriteFileBytes(huge, {});
  // Extending a file with truncate stores no data, so 64 GiB take almost no disk space. Some file
  // systems refuse the size, hence the flag rather than an assertion.
  const bool sparse = truncate(huge.c_str(), 64LL << 30) == 0;
  struct Case {
    std::string path;
    std::string message;
  };
  std::vector<Case> cases = {
      {folder.File("folder.bsp"), "Error opening %s: Is a directory"},
      {folder.File("fifo.bsp"), "Error opening %s: not a regular file"},
  };
  // The extended part of the file reads as zeros, so the version field in the header is 0.
  if (sparse) cases.push_back({huge, "%s is version 0, not 29"});
  for (Case& c : cases) {
    c.message.replace(c.message.find("%s"), 2, c.path);
    const ProgramResult result = Lumora({c.path});
    EXPECT_EQ(result.output, kBanner + kErrorBanner + c.message + "\n") << c.path;
    EXPECT_EQ(result.exitCode, 1) << c.path;
  }
  // The refusal must not have replaced the FIFO with an ordinary file.
  EXPECT_TRUE(std::filesystem::is_fifo(folder.File("fifo.bsp")));
  // Placed last, so the folder and the FIFO are checked even where the huge file could not be
  // made.
  if (!sparse) GTEST_SKIP() << "no sparse file of 64 GiB here";
}

TEST(Program, AReadOnlyMapIsRefusedAndLeftAsItWas) {
  TemporaryFolder folder;
  const std::string path = folder.File("room.bsp");
  const auto bytes = testmaps::BuildMapBytes(UnlitRoom());
  testmaps::WriteFileBytes(path, bytes);
  // Root can open a file for writing in spite of mode 0444, and this test makes no exception for
  // root. The refusal therefore has to come from looking at the mode, not from a failed open.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  const ProgramResult result = Lumora({path});
  EXPECT_EQ(result.output, kBanner + kErrorBanner + path + " is read-only\n");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(testmaps::ReadFileBytes(path), bytes);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  // The mask drops the file type from st_mode and keeps the permission bits along with
  // set-user-ID, set-group-ID and sticky.
  EXPECT_EQ(status.st_mode & 07777, 0444u);
}

// The names in the folder other than the map itself.
std::vector<std::string> OtherFiles(const TemporaryFolder& folder) {
  std::vector<std::string> names;
  // The order of a directory listing is unspecified, so callers compare the result with a list of
  // at most one name. They must also call their map "map.bsp", the one name left out here.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.path().filename() != "map.bsp") names.push_back(entry.path().filename().string());
  return names;
}

TEST(Program, ASignalDuringTheSaveLeavesNoTemporaryFileAndTheMapAsItWas) {
  // 32 MiB of texture data make the save long enough to be caught while it writes.
  auto lumps = testmaps::BuildMapLumps(UnlitRoom());
  // 32u << 20 is 33,554,432 bytes. The first four are cleared below because they are read as the
  // number of textures, and 0x5a5a5a5a would be an absurd count.
  lumps.lumps[LUMP_TEXTURES].assign(32u << 20, 0x5a);
  std::fill_n(lumps.lumps[LUMP_TEXTURES].begin(), 4, 0);  // a directory of no textures
  const auto original = testmaps::AssembleMap(lumps);
  int caught = 0;
  // Whether a signal lands during the save is a race, so both signals are tried twice and one hit
  // among the four is enough.
  for (const int signal : {SIGTERM, SIGINT, SIGTERM, SIGINT}) {
    // A new folder for each attempt keeps the leftovers of one from being taken for the temporary
    // file of the next.
    TemporaryFolder folder;
    const std::string path = folder.File("map.bsp");
    testmaps::WriteFileBytes(path, original);
    const std::string program = testmaps::LumoraProgram();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execl(program.c_str(), program.c_str(), path.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child without running the exit handlers or
      // flushing the buffers it copied from the test process, and 127 then fails the exit code
      // check in the parent.
      _exit(127);
    }
    // The signal goes as soon as the temporary file is there (at most 20 s of waiting).
    int status = 0;
    bool exited = false;
    for (int wait = 0; wait < 100000 && !exited; ++wait) {
      if (!OtherFiles(folder).empty()) {
        kill(child, signal);
        // Leaves exited false, so the blocking waitpid below collects the child. If the child
        // ended by itself, the loop has already collected it and a second wait would fail.
        break;
      }
      // With WNOHANG waitpid returns 0 while the child still runs, so the comparison holds only
      // once it has ended.
      exited = waitpid(child, &status, WNOHANG) == child;
      usleep(200);
    }
    if (!exited) {
      ASSERT_EQ(waitpid(child, &status, 0), child);
    }
    if (WIFSIGNALED(status)) {
      ++caught;
      // The process must really die of the signal, as a shell or a build tool expects. Cleaning up
      // and then calling exit would not satisfy WIFSIGNALED.
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(testmaps::ReadFileBytes(path), original);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);  // the save was done before the signal came
    }
    // Holds for both outcomes: a finished save has renamed or removed its temporary file, and an
    // interrupted one has cleaned it up.
    EXPECT_EQ(OtherFiles(folder), std::vector<std::string>{}) << "signal " << signal;
  }
  // If no attempt was hit, the checks on an interrupted save never ran and the test would have
  // shown nothing.
  EXPECT_GT(caught, 0);
}

// A save killed outright (kill -9) cannot remove its temporary file; the next run on the map
// does, and says which.
TEST(Program, TheNextRunRemovesWhatAKilledSaveLeftBesideTheMap) {
  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  testmaps::WriteFileBytes(path, testmaps::BuildMapBytes(UnlitRoom()));
  testmaps::WriteFileBytes(folder.File(".map.bsp-AbC123"), {1, 2, 3});
  // Same pattern but another map's name: it may belong to a save that is still running, so it has
  // to stay.
  testmaps::WriteFileBytes(folder.File(".other.bsp-AbC123"), {1, 2, 3});
  const ProgramResult result = Lumora({path});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find(kBanner + "Removed the temporary files that saves cut short left beside " + path +
                               ": .map.bsp-AbC123\n"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(OtherFiles(folder), std::vector<std::string>{".other.bsp-AbC123"});
}

TEST(Program, MapPathsOfAnyLengthWork) {
  TemporaryFolder folder;
  std::string directory = folder.path();
  // Twelve folders of 200 letters plus a slash add 12 x 201 = 2412 characters. Each name stays
  // below the usual limit of 255 bytes, so only the length of the whole path is put to the test.
  for (int i = 0; i < 12; ++i) directory += "/" + std::string(200, static_cast<char>('a' + i));
  std::filesystem::create_directories(directory);
  const std::string path = directory + "/room";
  ASSERT_GT(path.size(), 2400u);
  testmaps::WriteMap(path + ".bsp", UnlitRoom());
  const ProgramResult result = Lumora({path});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(WithoutElapsedLine(result.output),
            kBanner + "2 entities read\nlightdatasize: 0\n0 switchable light styles\n");
}

TEST(Program, TheSampleMapToolWritesAMapThatLumoraRelights) {
  TemporaryFolder folder;
  const std::string path = folder.File("sample.bsp");
  const ProgramResult made = testmaps::RunProgram(testmaps::BuiltProgram("lumora_make_sample_map"), {path});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  EXPECT_EQ(made.output, "wrote " + path + "\n");
  const ProgramResult result = Lumora({"-threads", "2", "-light", "16", path});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // Eight entities are the worldspawn, five lights, the spotlight's target and the button. The one
  // switchable style belongs to the light named "hall". The size of the light data only has to be
  // above zero, so the pattern survives changes in the sampling.
  static const std::regex lines(
      "minimum light level adjusted\n8 entities read\nlightdatasize: [1-9][0-9]*\n"
      "1 switchable light styles\n");
  const std::string body = WithoutElapsedLine(result.output);
  // ASSERT, because substr on the next line throws if the output is shorter than the banner.
  ASSERT_EQ(body.substr(0, kBanner.size()), kBanner);
  EXPECT_TRUE(std::regex_match(body.substr(kBanner.size()), lines)) << result.output;
}

TEST(Program, HelpPrintsTheUsageAndNumberOptionsAreRefusedBeforeTheMapIsTouched) {
  for (const char* help : {"-help", "--help", "-h"}) {
    const ProgramResult result = Lumora({help});
    EXPECT_EQ(result.exitCode, 0) << help;
    // Help prints the usage text without its first character, while the error cases above print it
    // whole.
    EXPECT_EQ(result.output, kBanner + std::string(kUsageText + 1) + "\n") << help;
  }
  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  testmaps::WriteMap(path, UnlitRoom());
  const std::vector<uint8_t> before = testmaps::ReadFileBytes(path);
  struct stat was;
  ASSERT_EQ(stat(path.c_str(), &was), 0);
  // The map path ends each command line, so a value that was wrongly accepted would lead to a real
  // run. "12abc" catches a number parser that stops at the first letter and takes 12.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-dist", "abc", path}, {"-light", "12abc", path}, {"-threads", "abc", path}, {"-range", "-1", path}}) {
    const ProgramResult result = Lumora(arguments);
    EXPECT_EQ(result.exitCode, 1) << arguments[0];
    EXPECT_NE(result.output.find(kErrorBanner + "Invalid " + arguments[0] + " value"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("entities read"), std::string::npos) << arguments[0];
  }
  struct stat now;
  ASSERT_EQ(stat(path.c_str(), &now), 0);
  // Equal bytes alone would not show that the file was left alone: a save through a temporary file
  // and a rename gives the path a new inode even when the content is the same.
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(testmaps::ReadFileBytes(path), before);
}

TEST(Program, ASymbolicLinkStaysALinkAndItsTargetIsRelit) {
  TemporaryFolder folder;
  const std::string target = folder.File("real.bsp");
  const std::string link = folder.File("link.bsp");
  testmaps::WriteMap(target, UnlitRoom());
  // The link text is relative and counts from the folder of the link, not from the working
  // directory of the program.
  ASSERT_EQ(symlink("real.bsp", link.c_str()), 0);
  const std::vector<uint8_t> before = testmaps::ReadFileBytes(target);
  const ProgramResult result = Lumora({"-light", "10", link});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  struct stat status;
  // lstat describes the link itself, where stat would follow it and report the target. A rename
  // over the link's own path would show up here as a regular file.
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  // The minimum light of 10 gives the faces light data, so a relit target cannot equal the map as
  // built.
  EXPECT_NE(testmaps::ReadFileBytes(target), before);
  EXPECT_EQ(testmaps::ReadFileBytes(link), testmaps::ReadFileBytes(target));
}

TEST(Program, TheElapsedTimeHasOneDecimal) {
  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  testmaps::WriteMap(path, UnlitRoom());
  const ProgramResult result = Lumora({path});
  EXPECT_TRUE(std::regex_search(result.output, std::regex("\n *[0-9]+\\.[0-9] seconds elapsed\n$"))) << result.output;
}

TEST(Program, MinusOWritesAnotherFileAndMinusCheckWritesNothing) {
  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  testmaps::MapSpec spec = UnlitRoom();
  // A red light makes the run coloured, which brings in the .lit file, and the key "_foo" has to
  // draw a warning.
  spec.entities.push_back(testmaps::Light(64, 64, 64, 300, {{"_color", "255 0 0"}, {"_foo", "1"}}));
  testmaps::WriteMap(path, spec);
  const std::vector<uint8_t> before = testmaps::ReadFileBytes(path);

  const ProgramResult check = Lumora({"-check", path});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  // Counted from the same spec, so the expected text follows the builder. The number appears twice
  // because no face of this room is excluded from lighting.
  const std::string faces = std::to_string(testmaps::BuildMapTables(spec)->faceCount);
  EXPECT_EQ(check.output, kBanner + "WARNING: light at (64,64,64): key \"_foo\" is not used\n3 entities read\n" +
                              faces + " faces, " + faces +
                              " to light\n1 lights, 0 sun directions, coloured\n"
                              "0 switchable light styles\n" +
                              folder.File("map.lit") + " would be written\nnothing written\n");
  EXPECT_EQ(testmaps::ReadFileBytes(path), before);
  EXPECT_NE(access(folder.File("map.lit").c_str(), F_OK), 0);

  const std::string out = folder.File("out.bsp");
  const ProgramResult written = Lumora({"-o", out, path});
  EXPECT_EQ(written.exitCode, 0) << written.output;
  EXPECT_EQ(testmaps::ReadFileBytes(path), before);
  EXPECT_EQ(access(folder.File("out.lit").c_str(), F_OK), 0);
  EXPECT_NE(access(folder.File("map.lit").c_str(), F_OK), 0);
  // Relights the source map itself and so has to come after the checks that it was left unchanged.
  // The result then serves as the reference for the "-o" files.
  ASSERT_EQ(Lumora({path}).exitCode, 0);
  EXPECT_EQ(testmaps::ReadFileBytes(out), testmaps::ReadFileBytes(path));  // as relit in place
  EXPECT_EQ(testmaps::ReadFileBytes(folder.File("out.lit")), testmaps::ReadFileBytes(folder.File("map.lit")));
}

TEST(Program, AProgressLineShowsOnATerminalOnly) {
  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  testmaps::WriteMap(path, UnlitRoom());
  const std::string faces = std::to_string(testmaps::BuildMapTables(UnlitRoom())->faceCount);
  EXPECT_EQ(Lumora({path}).output.find("faces lit"), std::string::npos);

  int terminal = -1;
  // The child gets a new pseudo-terminal as its standard input, output and error, so the program
  // sees a terminal where the run above saw none.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string program = testmaps::LumoraProgram();
    execl(program.c_str(), program.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  // Read to the end before waiting for the child, which could otherwise block on a full terminal
  // buffer. On Linux the read fails with EIO once the child has closed its side, and that ends the
  // loop too.
  for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(n));
  close(terminal);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  // The carriage return at the front redraws the progress line in place. The terminal turns each
  // "\n" into "\r\n", hence the "\r\n" before the next line.
  EXPECT_NE(shown.find("\r" + faces + " / " + faces + " faces lit\r\nlightdatasize: 0"), std::string::npos) << shown;
}

TEST(Program, AHardLinkedMapKeepsItsInodeAndAnotherUsersMapItsOwner) {
  TemporaryFolder folder;
  const std::string path = folder.File("map.bsp");
  const std::string other = folder.File("other-name.bsp");
  testmaps::WriteMap(path, UnlitRoom());
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  struct stat was;
  ASSERT_EQ(stat(path.c_str(), &was), 0);
  const std::vector<uint8_t> before = testmaps::ReadFileBytes(path);
  ASSERT_EQ(Lumora({"-light", "10", path}).exitCode, 0);
  struct stat now;
  ASSERT_EQ(stat(path.c_str(), &now), 0);
  // Renaming a new file over the path would leave the second name on the old inode with the old
  // light. The same inode and a link count of 2 show that the content was written into the
  // existing file.
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(now.st_nlink, 2u);
  EXPECT_NE(testmaps::ReadFileBytes(other), before);
  EXPECT_EQ(testmaps::ReadFileBytes(other), testmaps::ReadFileBytes(path));
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator{}),
            2);

  // Giving a file to another user takes root. The checks on the hard link have already run by this
  // point.
  if (geteuid() != 0) GTEST_SKIP() << "the owner is kept only for a run as root";
  const std::string owned = folder.File("owned.bsp");
  testmaps::WriteMap(owned, UnlitRoom());
  ASSERT_EQ(chown(owned.c_str(), 1234, 5678), 0);
  ASSERT_EQ(chmod(owned.c_str(), 0640), 0);
  ASSERT_EQ(Lumora({"-light", "10", owned}).exitCode, 0);
  ASSERT_EQ(stat(owned.c_str(), &now), 0);
  EXPECT_EQ(now.st_uid, 1234u);
  EXPECT_EQ(now.st_gid, 5678u);
  EXPECT_EQ(now.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace lumora
