#pragma once
// Work split over a few threads of this process, for the large sums of a year of data.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <future>
#include <thread>
#include <vector>

namespace kordex {

// The processor cores this process may use, at least 1.
inline size_t CoreCount() { return std::max(1U, std::thread::hardware_concurrency()); }

// How many threads are worth starting for `pieces` pieces of work: at most 8 and the cores.
inline size_t WorkerCount(size_t pieces) { return std::clamp<size_t>(pieces, 1, std::min<size_t>(8, CoreCount())); }

// Runs body(i) for every i below n on up to `workers` threads, this one among them, handing
// the items out a few at a time. Once every thread has stopped, the first exception is
// raised here; after one, no new items are started.
template <typename Body>
void ParallelFor(size_t n, size_t workers, const Body& body) {
  if (workers <= 1 || n <= 1) {
    for (size_t i = 0; i < n; ++i) body(i);
    return;
  }
  const size_t chunk = std::max<size_t>(1, n / (workers * 16));
  std::atomic<size_t> next{0};
  auto run = [&] {
    try {
      for (size_t first; (first = next.fetch_add(chunk)) < n;)
        for (size_t i = first; i < std::min(n, first + chunk); ++i) body(i);
    } catch (...) {
      next = n;
      throw;
    }
  };
  std::vector<std::future<void>> others;
  for (size_t w = 1; w < std::min(workers, n); ++w) others.push_back(std::async(std::launch::async, run));
  std::exception_ptr error;
  try {
    run();
  } catch (...) {
    error = std::current_exception();
  }
  for (auto& other : others) {
    try {
      other.get();
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace kordex
