/*
 * Checks that ParallelFor runs each index exactly once and passes on an exception only after its
 * threads have stopped.
 */
#include "kordex/platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace kordex {
namespace {

TEST(ParallelFor, RunsEveryItemOnceOnAnyNumberOfThreads) {
  // The pairs include no items at all and more threads than items, such as 40 for 7.
  for (const size_t workers : {size_t{1}, size_t{2}, size_t{8}, size_t{40}}) {
    for (const size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}}) {
      std::vector<std::atomic<int>> runs(n);
      ParallelFor(n, workers, [&](size_t i) { ++runs[i]; });
      for (size_t i = 0; i < n; ++i) EXPECT_EQ(runs[i], 1) << workers << " threads, item " << i << " of " << n;
    }
  }
}

TEST(ParallelFor, RaisesTheFailureOfAnyThreadOnceAllHaveStopped) {
  std::atomic<int> running{0};
  try {
    ParallelFor(10000, 4, [&](size_t i) {
      ++running;
      if (i == 5000) {
        // The throw skips the decrement below, so this item counts itself out first; otherwise
        // running would end at 1.
        --running;
        throw std::runtime_error("item 5000");
      }
      --running;
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "item 5000");
  }
  EXPECT_EQ(running, 0);  // no thread is still at work when the failure arrives
}

}  // namespace
}  // namespace kordex
