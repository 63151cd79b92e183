// The writer of an export's pages: pages made on the writing threads arrive whole however
// large, failures are reported in the order the files were asked for, and a page maker's
// error reaches the caller.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "kordex/export/export_sink.h"
#include "tests/kordex/support/scripted_dialogs.h"
#include "tests/kordex/support/temp_dir.h"

namespace kordex::testing {
namespace {

using ::testing::ElementsAre;

// A page of n numbered lines, far more than one piece of a streamed page when n is large.
std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "<TD>" + std::to_string(i) + "</TD>\r\n";
  return text;
}

void AddLines(Page& page, int n) {
  for (int i = 0; i < n; ++i) page.Line("<TD>" + std::to_string(i) + "</TD>");
}

// Fails the named files, as a full disk would.
class FailingSink : public MemorySink {
 public:
  explicit FailingSink(std::set<std::string> failing) : failing_(std::move(failing)) {}
  std::string WriteFile(const std::string& path, const std::string& bytes) override {
    if (failing_.count(path)) return "No space left on device";
    return MemorySink::WriteFile(path, bytes);
  }

 private:
  std::set<std::string> failing_;
};

TEST(ExportWriterTest, PagesWrittenLaterArriveWholeAndFailuresKeepTheOrderOfTheCalls) {
  FailingSink sink({"b", "d", "f"});
  ScriptedDialogs dialogs;
  ExportWriter writer(sink, dialogs);
  // Pages of every size, from the writing threads and from the caller, in turns.
  const std::vector<int> sizes = {1, 200000, 3, 0, 90000, 7};
  const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f"};
  for (size_t k = 0; k < names.size(); ++k) {
    if (k % 3 == 2) {
      Page page;
      AddLines(page, sizes[k]);
      writer.Write(names[k], page);
    } else {
      writer.WriteLater(names[k], 5'000'000, [n = sizes[k]](Page& page) { AddLines(page, n); });
    }
  }
  writer.ReportFailures();
  EXPECT_THAT(dialogs.messages, ElementsAre("Could not write these files:\rb (No space left on device)\r"
                                            "d (No space left on device)\rf (No space left on device)"));
  EXPECT_TRUE(writer.Failures().empty());
  ASSERT_EQ(sink.files.size(), 3u);
  for (size_t k : {0u, 2u, 4u}) EXPECT_EQ(sink.files.at(names[k]), Lines(sizes[k])) << names[k];
}

TEST(ExportWriterTest, AnErrorOfAPageMakerComesOutOfWaitAfterTheOtherPages) {
  MemorySink sink;
  ScriptedDialogs dialogs;
  ExportWriter writer(sink, dialogs);
  writer.WriteLater("bad", 1, [](Page&) { throw std::runtime_error("no memory"); });
  writer.WriteLater("good", 1, [](Page& page) { AddLines(page, 2); });
  EXPECT_THROW(writer.Wait(), std::runtime_error);
  EXPECT_EQ(sink.files.at("good"), Lines(2));
  EXPECT_NO_THROW(writer.Wait());
}

TEST(ExportWriterTest, OnDiskAPageGoesInPiecesAndAFolderThatDoesNotExistGivesTheReason) {
  TempDir temp;
  DiskSink disk;
  ScriptedDialogs dialogs;
  ExportWriter writer(disk, dialogs);
  writer.WriteLater(temp.path() + "big.htm", 1, [](Page& page) { AddLines(page, 300000); });
  writer.WriteLater("/nonexistent-folder/page.htm", 1, [](Page& page) { AddLines(page, 1); });
  writer.Wait();
  EXPECT_EQ(FileText(temp.path() + "big.htm"), Lines(300000));
  EXPECT_THAT(writer.Failures(), ElementsAre("/nonexistent-folder/page.htm (No such file or directory)"));
}

}  // namespace
}  // namespace kordex::testing
