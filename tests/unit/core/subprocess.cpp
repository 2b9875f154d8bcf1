/*
 * Runs a program in a child process with standard output and standard error sent to temporary
 * files, then waits for it. It returns both texts, the child's pid and whether it exited or was
 * ended by a signal. lines_of splits captured text so tests can check it line by line.
 */
#include "subprocess.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mervolt::testing {
namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// mkstemp creates the file, and its descriptor is closed because the child reopens the file by
// path.
std::string temp_file(const char* stem) {
  std::string path = std::string{"/tmp/"} + stem + "XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    throw std::runtime_error("mkstemp failed");
  }
  close(fd);
  return path;
}

}  // namespace

Finished run_program(const std::vector<std::string>& argv, const std::vector<std::string>& unset) {
  // Files instead of pipes: nothing can block, whatever the program writes.
  const std::string out_path = temp_file("mervolt-out-");
  const std::string err_path = temp_file("mervolt-err-");
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    // Variables are unset only in the child, so the test process keeps its own environment.
    for (const auto& name : unset) {
      unsetenv(name.c_str());
    }
    // O_CREAT is not needed because mkstemp already made both files.
    const int out = open(out_path.c_str(), O_WRONLY | O_TRUNC);
    const int err = open(err_path.c_str(), O_WRONLY | O_TRUNC);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // execv takes argv[0] as a path and does not search PATH.
    std::vector<char*> args;
    for (const auto& arg : argv) {
      args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only if execv fails. _exit skips the atexit handlers and the stdio buffers copied
    // from the parent.
    _exit(127);
  }
  int status = 0;
  // The files are read only after the child has ended, so they hold everything it wrote.
  waitpid(child, &status, 0);
  Finished finished;
  finished.pid = child;
  finished.out = read_all(out_path);
  finished.err = read_all(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  // For a child that has ended, exactly one of exit_status and signal is set.
  if (WIFEXITED(status)) {
    finished.exit_status = WEXITSTATUS(status);
  }
  if (WIFSIGNALED(status)) {
    finished.signal = WTERMSIG(status);
  }
  return finished;
}

// Text "\na\n\nb" splits into "", "a", "" and "b". A final line feed adds no empty line, and empty
// text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace mervolt::testing
