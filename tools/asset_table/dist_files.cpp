/*
 * Reads every regular file below a folder into memory and keys it as a slash plus its relative
 * path with forward slashes; a/b.js becomes /a/b.js. The first unreadable file aborts the whole
 * read. Walk errors come back through an error_code rather than exceptions.
 */
#include "dist_files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace mervolt::tools {
namespace {

shell::Result<std::vector<std::uint8_t>> read_whole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return shell::Error{"DistFileUnreadable", file.string()};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // Only bad() counts as a read failure, since reaching the end of the file is the expected way
  // for the copy to stop.
  if (in.bad()) return shell::Error{"DistFileUnreadable", file.string()};
  return bytes;
}

}  // namespace

shell::Result<std::vector<DistFile>> read_dist_files(const std::filesystem::path& folder) {
  std::error_code failure;
  if (!std::filesystem::is_directory(folder, failure)) {
    return shell::Error{"DistFolderMissing", folder.string()};
  }
  std::vector<DistFile> files;
  // The walk stops at the first iteration error, and that error is reported after the loop.
  for (std::filesystem::recursive_directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    if (!it->is_regular_file()) continue;
    auto bytes = read_whole(it->path());
    if (!bytes) return bytes.error();
    const std::string relative = std::filesystem::relative(it->path(), folder).generic_string();
    files.push_back(DistFile{"/" + relative, std::move(bytes.value())});
  }
  if (failure) return shell::Error{"DistFolderUnreadable", folder.string() + ": " + failure.message()};
  // Sorting by key makes the result independent of the order in which the directory is walked.
  std::sort(files.begin(), files.end(),
            [](const DistFile& a, const DistFile& b) { return a.key < b.key; });
  return files;
}

}  // namespace mervolt::tools
