#include "kordex/platform/process.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace kordex {

namespace {

// The pointers lead into the strings of argv, which must stay unchanged while they are used. The
// null at the end marks the end of the list for posix_spawn.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  // A directory can pass the X_OK test too, hence the check for a regular file.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
  if (argv.empty() || argv[0].empty()) return 0;
  const std::string program = FindInPath(argv[0]);
  if (program.empty()) return 0;
  std::vector<char*> args = ArgvPointers(argv);
  pid_t pid = 0;
  // The child sees argv[0] as the caller wrote it, not the path found for it.
  if (::posix_spawn(&pid, program.c_str(), actions, nullptr, args.data(), environ) != 0) return 0;
  return pid;
}

}  // namespace

std::string FindInPath(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : std::string();
  const char* path = std::getenv("PATH");
  for (const std::string& dir : SplitColonList(path ? path : "/usr/local/bin:/usr/bin:/bin")) {
    // An empty entry of PATH means the current directory: "/bin::/usr/bin" tries ./program second.
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

// Empty parts are kept, so "a::b" gives three entries and an empty list gives one empty entry;
// callers deal with them.
std::vector<std::string> SplitColonList(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t end = list.find(':', start);
    out.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

namespace {

// Nobody waits for a started program; a waiter keeps it from lingering as a zombie.
void LeaveRunning(pid_t pid) {
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace

int StartProgram(const std::vector<std::string>& argv) {
  const pid_t pid = Spawn(argv, nullptr);
  if (pid > 0) LeaveRunning(pid);
  return static_cast<int>(pid);
}

bool StartAndWatch(const std::vector<std::string>& argv, std::chrono::milliseconds moment) {
  const pid_t pid = Spawn(argv, nullptr);
  if (pid <= 0) return false;
  const auto end = std::chrono::steady_clock::now() + moment;
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended < 0 && errno != EINTR) return true;
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  LeaveRunning(pid);
  return true;
}

std::optional<std::string> RunAndCapture(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made by dup2 does not carry O_CLOEXEC, so the child keeps its standard output while
  // both original pipe ends close in it.
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  const pid_t pid = Spawn(argv, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (pid <= 0) {
    ::close(fds[0]);
    return std::nullopt;
  }
  std::string out;
  char buf[4096];
  // The pipe is drained before waiting, since a child that fills it would block and never exit.
  // The read ends when no write end is open any more, which is why this process closed its own
  // first.
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program killed by a signal counts as failed too, and what it wrote is dropped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the length.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramBuildId() {
  std::string id;
  // The first object listed is the program itself; its GNU build-id note is read in memory.
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_NOTE) continue;
          // Addresses in the program header are relative to where the object was loaded.
          const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
          const auto* end = at + segment.p_memsz;
          while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            // Name and description are each padded to 4 bytes: a size of 5 takes up 8, a size of
            // 20 stays 20.
            const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
            at = desc + ((note.n_descsz + 3) & ~3u);
            // A note that claims to reach past its segment ends the search there, before its
            // contents are read.
            if (at > end) break;
            if (note.n_type != NT_GNU_BUILD_ID || note.n_namesz != 4 || std::memcmp(name, "GNU", 4) != 0) continue;
            auto& hex = *static_cast<std::string*>(out);
            // Two hex digits a byte, so a 20-byte id gives 40 characters.
            for (unsigned k = 0; k < note.n_descsz; ++k) {
              char byte[3];
              std::snprintf(byte, sizeof byte, "%02x", desc[k]);
              hex += byte;
            }
            return 1;
          }
        }
        // A value other than 0 stops the iteration, so the ids of shared libraries are never
        // taken; without a note the result stays empty.
        return 1;
      },
      &id);
  return id;
}

// Each growth of the heap asks the system for 32 MiB more than needed, so many small allocations
// cause fewer system calls.
void GrowHeapInLargeSteps() { ::mallopt(M_TOP_PAD, 32 << 20); }

}  // namespace kordex
