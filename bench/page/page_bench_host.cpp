// Shows the built fingerprint page or the bench's memory page (the same digest
// calls over bytes already in memory), opens the page's open-file dialog as the user's click
// would, and, once the caller has chosen a file in that dialog, prints as one
// JSON line the time from the choice to the filled fingerprint box, the
// longest stretch the page's thread was busy meanwhile, and the memory of the
// web engine's processes; when a read of the file fails instead, the same line
// with the failure in "error", as soon as it happens, and exit status 4.
//
// usage: mervolt_page_bench_host real|memory DIST_DIR CRYPTO_JS BENCH_PAGES PAGE_SOURCES
//   BENCH_PAGES: the folder of memory_page.html and crypto_js_module.js
//   PAGE_SOURCES: the page's src/ folder, whose modules the memory page imports
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/event_loop.hpp"
#include "platform/web_view.hpp"
#include "platform/window.hpp"

namespace {

using namespace std::chrono_literals;
using mervolt::platform::SchemeRequest;
using mervolt::platform::SchemeResponse;

constexpr const char* scheme = "mervoltbench";
constexpr const char* origin = "mervoltbench://localhost";
// The largest files take minutes to hash on a slow machine.
constexpr auto longest_run = 30min;

// Posts "ready" once the page has loaded and settled, and, timed from the
// input's change event, "done <ms> <longest busy ms> <box value>" when the
// page logs its fingerprint line or "failed <ms> <longest busy ms> <text>"
// when a read of the file fails or the page logs an error. A 10 ms interval
// timer that fires late shows how long the page's thread was busy without a
// break.
//
// A failed read leaves no trace on the page (the box just stays empty), so it
// is watched where the page gets its bytes: every FileReader read of a blob
// ends in an error event or in a load whose result is shorter than the blob,
// the two ways the page's reads fail, and the bench reads nothing that could
// end either way on purpose. Listeners of its own on each reader leave the
// page's handlers as they are. An aborted read is a stop, not a failure.
constexpr const char* timing_script = R"js((() => {
  const post = (text) => window.webkit.messageHandlers.mervolt.postMessage(text);
  let start = 0;
  let longest = 0;
  let probe = 0;
  let finished = false;
  let reads = 0;
  document.addEventListener('change', () => {
    start = performance.now();
    let last = start;
    probe = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last - 10);
      last = now;
    }, 10);
  }, true);
  const finish = (kind, value) => {
    if (finished) return;
    finished = true;
    clearInterval(probe);
    post(`${kind} ${performance.now() - start} ${longest} ${value}`);
  };
  const readAsArrayBuffer = FileReader.prototype.readAsArrayBuffer;
  FileReader.prototype.readAsArrayBuffer = function (blob) {
    const read = ++reads;
    const expected = blob.size;
    this.addEventListener('error', () => {
      const { name, message } = this.error ?? {};
      finish('failed', `read ${read} (${expected} bytes) failed: ${name}: ${message}`);
    });
    this.addEventListener('load', () => {
      const got = this.result.byteLength;
      if (got !== expected) finish('failed', `read ${read} was short: ${got} of ${expected} bytes`);
    });
    return readAsArrayBuffer.call(this, blob);
  };
  const log = console.log.bind(console);
  console.log = (...args) => {
    if (args[0] === '文件的hash值') finish('done', args[1]);
    log(...args);
  };
  const error = console.error.bind(console);
  console.error = (...args) => {
    finish('failed', args.join(' '));
    error(...args);
  };
  window.addEventListener('load', () => setTimeout(() => post('ready'), 1000));
})();)js";

// The user's clicks that open the open-file dialog: on the built page the
// agreement box first, then the upload box; on the memory page its file input.
// Scripts from the host count as a user gesture, so the dialog opens.
constexpr const char* open_dialog_real = R"js(
  document.getElementById('modeYes').click();
  document.querySelector('.fileUpload').click();
)js";
constexpr const char* open_dialog_memory = "document.getElementById('fileInput').click();";

std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string content_type_of(const std::string& path) {
  const auto extension = std::filesystem::path(path).extension().string();
  static const std::map<std::string, std::string> types = {
      {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},
      {".svg", "image/svg+xml"}, {".bin", "application/octet-stream"}};
  const auto found = types.find(extension);
  return found == types.end() ? "application/octet-stream" : found->second;
}

// The process id of this process's child whose name starts with `name` (the
// kernel keeps 15 characters of it).
std::optional<std::string> child_pid(const std::string& name) {
  const auto self = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    std::string line;
    std::string process_name;
    std::string parent;
    while (std::getline(status, line)) {
      std::istringstream fields(line);
      std::string key;
      fields >> key;
      if (key == "Name:") fields >> process_name;
      if (key == "PPid:") fields >> parent;
    }
    if (parent == self && process_name.starts_with(name.substr(0, 15))) {
      return entry.path().filename().string();
    }
  }
  return std::nullopt;
}

// A memory figure ("VmHWM:" the peak, "VmRSS:" the current resident size), in
// KiB, of the child process named `name`.
std::optional<long> child_memory_kib(const std::string& name, const std::string& figure) {
  const auto pid = child_pid(name);
  if (!pid) return std::nullopt;
  std::ifstream status("/proc/" + *pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream fields(line);
    std::string key;
    long kib = 0;
    if (fields >> key >> kib && key == figure) return kib;
  }
  return std::nullopt;
}

// The processor time, user and system, in milliseconds, that a process or
// thread has used so far, read from its stat file.
std::optional<long> cpu_ms(const std::filesystem::path& stat_file) {
  std::ifstream stat(stat_file);
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto after_name = text.rfind(')');  // the name may hold spaces
  if (after_name == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(after_name + 2));
  std::string field;
  for (int i = 3; i < 14 && fields >> field; i++) {  // state (3) .. cmajflt (13)
  }
  long user_ticks = 0;
  long system_ticks = 0;
  if (!(fields >> user_ticks >> system_ticks)) return std::nullopt;
  return (user_ticks + system_ticks) * 1000 / sysconf(_SC_CLK_TCK);
}

// The processor time of the web process, all its threads and its main thread
// (the page's) alone: with the wall time they tell waiting from working, and
// the page's work from the engine's helpers (collector, compilers, loaders).
struct CpuTimes {
  long process_ms = -1;
  long main_thread_ms = -1;
};

CpuTimes web_process_cpu() {
  const auto pid = child_pid("WebKitWebProcess");
  if (!pid) return {};
  const std::filesystem::path proc = "/proc/" + *pid;
  return {cpu_ms(proc / "stat").value_or(-1), cpu_ms(proc / "task" / *pid / "stat").value_or(-1)};
}

}  // namespace

int main(int argc, char** argv) {
  const std::string page = argc == 6 ? argv[1] : "";
  if (page != "real" && page != "memory") {
    std::fprintf(stderr, "usage: %s real|memory DIST_DIR CRYPTO_JS BENCH_PAGES PAGE_SOURCES\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dist = argv[2];
  const std::filesystem::path bench_pages = argv[4];
  const std::filesystem::path page_sources = argv[5];
  std::map<std::string, std::filesystem::path> files = {
      {"/crypto-js.js", argv[3]},
      {"/crypto-js-module.js", bench_pages / "crypto_js_module.js"},
      {"/page-src/fingerprint.js", page_sources / "fingerprint.js"},
      {"/page-src/hashPieces.js", page_sources / "hashPieces.js"},
      {"/", page == "real" ? dist / "index.html" : bench_pages / "memory_page.html"}};
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dist)) {
    if (entry.is_regular_file()) files["/" + entry.path().lexically_relative(dist).generic_string()] = entry.path();
  }

  auto loop = mervolt::platform::create_event_loop();
  if (!loop.ok()) {
    std::fprintf(stderr, "%s\n", loop.error().debug_text().c_str());
    return 1;
  }
  auto& event_loop = *loop.value();
  mervolt::platform::WindowOptions window_options;
  window_options.title = "page bench";
  auto window = mervolt::platform::create_window(event_loop, window_options, {});
  if (!window.ok()) {
    std::fprintf(stderr, "%s\n", window.error().debug_text().c_str());
    return 1;
  }

  std::unique_ptr<mervolt::platform::WebView> view;
  std::string result;
  bool failed = false;
  std::optional<long> ready_kib;
  CpuTimes ready_cpu;
  mervolt::platform::WebViewOptions options;
  options.scheme = scheme;
  options.navigate_to = std::string(origin) + "/";
  options.document_scripts = {timing_script};
  mervolt::platform::WebViewHandlers handlers;
  handlers.scheme_request = [&](SchemeRequest request) -> std::optional<SchemeResponse> {
    const auto path = request.url.substr(std::string_view(origin).size());
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    auto body = read_file(found->second);
    if (!body) return std::nullopt;
    SchemeResponse response;
    response.body = std::move(*body);
    response.content_type = content_type_of(path == "/" ? "index.html" : path);
    response.headers = {{"content-type", response.content_type}, {"access-control-allow-origin", origin}};
    return response;
  };
  handlers.message = [&](std::string text) {
    if (text == "ready") {
      ready_kib = child_memory_kib("WebKitWebProcess", "VmRSS:");
      ready_cpu = web_process_cpu();
      view->evaluate_script(page == "real" ? open_dialog_real : open_dialog_memory);
      return;
    }
    std::istringstream fields(text);
    std::string kind;
    double milliseconds = 0;
    double longest_busy = 0;
    fields >> kind >> milliseconds >> longest_busy;
    if (kind != "done" && kind != "failed") return;
    std::string value;
    std::getline(fields >> std::ws, value);
    for (char& c : value) {  // stays a JSON string
      if (c == '"' || c == '\\') c = '\'';
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    failed = kind == "failed";
    const auto web_peak = child_memory_kib("WebKitWebProcess", "VmHWM:");
    const auto network_peak = child_memory_kib("WebKitNetworkProcess", "VmHWM:");
    const auto cpu = web_process_cpu();
    std::ostringstream json;
    json << R"({"page":")" << page << R"(","ms":)" << milliseconds << R"(,"longest_busy_ms":)" << longest_busy
         << R"(,")" << (kind == "done" ? "fingerprint" : "error") << R"(":")" << value
         << R"(","web_process_peak_kib":)" << web_peak.value_or(-1)
         << R"(,"web_process_ready_kib":)" << ready_kib.value_or(-1)
         << R"(,"network_process_peak_kib":)" << network_peak.value_or(-1) << R"(,"web_process_cpu_ms":)"
         << cpu.process_ms - ready_cpu.process_ms << R"(,"web_main_thread_cpu_ms":)"
         << cpu.main_thread_ms - ready_cpu.main_thread_ms << "}";
    result = json.str();
    event_loop.quit(0);
  };
  auto created = mervolt::platform::create_web_view(*window.value(), options, std::move(handlers));
  if (!created.ok()) {
    std::fprintf(stderr, "%s\n", created.error().debug_text().c_str());
    return 1;
  }
  view = std::move(created).value();

  std::atomic<bool> finished{false};
  std::thread guard([&] {
    const auto end = std::chrono::steady_clock::now() + longest_run;
    while (!finished && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(100ms);
    if (!finished) event_loop.post([&] { event_loop.quit(3); });
  });
  const int code = event_loop.run();
  finished = true;
  guard.join();
  if (code != 0 || result.empty()) {
    std::fprintf(stderr, "the page gave no fingerprint (exit %d)\n", code);
    return 1;
  }
  std::printf("%s\n", result.c_str());
  return failed ? 4 : 0;
}
