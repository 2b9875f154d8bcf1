// Shows either the built fingerprint page or a bare page that runs only the
// same digest calls, hands it one file as if the user had chosen it, and
// prints, as one JSON line, the time from the choice to the filled
// fingerprint box and the peak memory of the web engine's page process.
//
// usage: mervolt_page_bench_host real|bare INPUT DIST_DIR CRYPTO_JS BARE_PAGE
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

// Posts "ready" once the page has loaded and "done <ms> <box value> <read ms>"
// when the page logs its fingerprint line, timed from the probe's change
// event; <read ms> is when the file read completed, before the digest.
constexpr const char* timing_script = R"js((() => {
  const post = (text) => window.webkit.messageHandlers.mervolt.postMessage(text);
  const since = () => performance.now() - window.mervoltBenchStart;
  const onload = Object.getOwnPropertyDescriptor(FileReader.prototype, 'onload');
  Object.defineProperty(FileReader.prototype, 'onload', {
    get() { return onload.get.call(this); },
    set(handler) {
      onload.set.call(this, function (event) {
        window.mervoltBenchRead = since();
        return handler.call(this, event);
      });
    },
  });
  const log = console.log.bind(console);
  console.log = (...args) => {
    if (args[0] === '文件的hash值') {
      post('done ' + since() + ' ' + args[1] + ' ' + window.mervoltBenchRead);
    }
    log(...args);
  };
  window.addEventListener('load', () => setTimeout(() => post('ready'), 0));
})();)js";

// The user's choice, without the dialog: the file becomes the input's
// selection and the input reports a change. Like a user's, the choice comes a
// while after the page has loaded, when the engine has settled.
constexpr const char* choose_script = R"js((async () => {
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const blob = await (await fetch('/input.bin')).blob();
  const transfer = new DataTransfer();
  transfer.items.add(new File([blob], 'input.pdf'));
  const input = document.getElementById('fileInput');
  input.files = transfer.files;
  window.mervoltBenchStart = performance.now();
  input.dispatchEvent(new Event('change'));
})();)js";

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

// A memory figure ("VmHWM:" the peak, "VmRSS:" the current resident size), in
// KiB, of this process's child whose name starts with `name` (the kernel keeps
// 15 characters of it).
std::optional<long> child_memory_kib(const std::string& name, const std::string& figure) {
  const auto self = std::to_string(getpid());
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    std::string line;
    std::string process_name;
    std::string parent;
    std::optional<long> peak;
    while (std::getline(status, line)) {
      std::istringstream fields(line);
      std::string key;
      fields >> key;
      if (key == "Name:") fields >> process_name;
      if (key == "PPid:") fields >> parent;
      if (key == figure) {
        long kib = 0;
        fields >> kib;
        peak = kib;
      }
    }
    if (parent == self && process_name.starts_with(name.substr(0, 15)) && peak) {
      return peak;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s real|bare INPUT DIST_DIR CRYPTO_JS BARE_PAGE\n", argv[0]);
    return 2;
  }
  const std::string page = argv[1];
  const std::filesystem::path dist = argv[3];
  const auto input = read_file(argv[2]);
  if (!input) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 2;
  }
  std::map<std::string, std::filesystem::path> files = {
      {"/crypto-js.js", argv[4]},
      {"/", page == "bare" ? std::filesystem::path(argv[5]) : dist / "index.html"}};
  for (const char* name : {"assets/index-dzghX_2t.js", "assets/index-Dyit8re2.css", "vite.svg"}) {
    files[std::string("/") + name] = dist / name;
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
  std::optional<long> ready_kib;
  mervolt::platform::WebViewOptions options;
  options.scheme = scheme;
  options.navigate_to = std::string(origin) + "/";
  options.document_scripts = {timing_script};
  mervolt::platform::WebViewHandlers handlers;
  handlers.scheme_request = [&](SchemeRequest request) -> std::optional<SchemeResponse> {
    const auto path = request.url.substr(std::string_view(origin).size());
    SchemeResponse response;
    if (path == "/input.bin") {
      response.body = *input;
    } else if (const auto found = files.find(path); found != files.end()) {
      auto body = read_file(found->second);
      if (!body) return std::nullopt;
      response.body = std::move(*body);
    } else {
      return std::nullopt;
    }
    response.content_type = content_type_of(path == "/" ? "index.html" : path);
    response.headers = {{"content-type", response.content_type}, {"access-control-allow-origin", origin}};
    return response;
  };
  handlers.message = [&](std::string text) {
    if (text == "ready") {
      ready_kib = child_memory_kib("WebKitWebProcess", "VmRSS:");
      view->evaluate_script(choose_script);
      return;
    }
    if (!text.starts_with("done ")) return;
    std::istringstream fields(text.substr(5));
    double milliseconds = 0;
    std::string fingerprint;
    double read_milliseconds = 0;
    fields >> milliseconds >> fingerprint >> read_milliseconds;
    const auto peak = child_memory_kib("WebKitWebProcess", "VmHWM:");
    std::ostringstream json;
    json << R"({"page":")" << page << R"(","bytes":)" << input->size() << R"(,"ms":)" << milliseconds
         << R"(,"read_ms":)" << read_milliseconds << R"(,"fingerprint":")" << fingerprint << R"(","web_process_peak_kib":)" << peak.value_or(-1)
         << R"(,"web_process_ready_kib":)" << ready_kib.value_or(-1) << "}";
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
    for (int tick = 0; tick < 1200 && !finished; ++tick) std::this_thread::sleep_for(100ms);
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
  return 0;
}
