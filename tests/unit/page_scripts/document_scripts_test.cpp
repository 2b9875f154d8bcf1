/*
 * Runs the document-creation scripts in Node and checks what they post and expose. SetUp draws
 * fresh event names and writes each script to a per-test temporary folder as scriptN.js, along
 * with names.json that gives the harness the emit function and listener object names. run starts
 * page_harness.js on that folder for one scenario and parses the JSON it prints. Some tests first
 * add emit.txt, listen.txt or unlisten.txt to the folder. The last two tests check the event names
 * and the script order without Node.
 */
#include "shell/page_scripts/document_scripts.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <unistd.h>

namespace mervolt::shell::page_scripts {
namespace {

using Json = nlohmann::ordered_json;

// A fixed invoke key: the load test expects this exact text back in every posted message.
constexpr const char* key = "Hx:5.nB0>w)q^r{1Z@$a";

// A single window labelled "main" on Linux, posting through the WebKit message handler. The caller
// passes the event names so that SetUp and the tests use the same ones.
DocumentScriptSettings linux_settings(const EventNames& events) {
  DocumentScriptSettings settings;
  settings.ipc_key = key;
  settings.posting_script = format_posting_script();
  settings.window_labels = {"main"};
  settings.current_label = "main";
  settings.os_name = "linux";
  settings.post_target = "window.webkit.messageHandlers.mervolt";
  settings.events = events;
  return settings;
}

// Writes the scripts and runs one scenario of page_harness.js over them.
class PageScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    auto names = make_event_names();
    // make_event_names can fail; the ASSERT leaves SetUp before folder_ is set.
    ASSERT_TRUE(names.ok());
    events_ = names.value();
    // The process id and the test name keep folders from clashing between concurrent test runs and
    // between tests.
    folder_ = std::filesystem::temp_directory_path() /
              ("mervolt-scripts-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    // The file name carries each script's index, so the order document_creation_scripts returned
    // is kept.
    const auto scripts = document_creation_scripts(linux_settings(events_));
    for (std::size_t i = 0; i < scripts.size(); ++i) {
      std::ofstream(folder_ / ("script" + std::to_string(i) + ".js"), std::ios::binary) << scripts[i];
    }
    std::ofstream(folder_ / "names.json") << Json{{"emit", events_.emit_function},
                                                  {"listeners", events_.listeners_object}}.dump();
  }
  void TearDown() override {
    // folder_ stays empty when SetUp stopped early, so there is then nothing to remove.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  Json run(const std::string& scenario) {
    // MERVOLT_NODE and MERVOLT_PAGE_HARNESS are string literals joined at compile time. The paths
    // are single-quoted for the shell, and the scenario is appended unquoted.
    const std::string command =
        "'" MERVOLT_NODE "' '" MERVOLT_PAGE_HARNESS "' '" + folder_.string() + "' " + scenario;
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      // Reads the harness's whole standard output until fread returns 0.
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
      ::pclose(pipe);
    }
    // Parsing without exceptions turns empty or broken output, including a popen failure, into a
    // discarded value, so the checks fail instead of throwing.
    return Json::parse(output, nullptr, false);
  }

  EventNames events_;
  std::filesystem::path folder_;
};

TEST_F(PageScripts, EveryLoadSendsThePermissionQueryThenThePageLoad) {
  const Json result = run("load");
  ASSERT_TRUE(result.contains("messages")) << result.dump();
  const auto& messages = result["messages"];
  // Loading posts exactly two messages: the notification permission query first, then
  // __initialized with the page URL.
  ASSERT_EQ(messages.size(), 2u) << messages.dump();
  EXPECT_EQ(messages[0]["cmd"], "mervolt");
  EXPECT_EQ(messages[0]["__mervoltModule"], "Notification");
  EXPECT_EQ(messages[0]["message"], Json::parse(R"({"cmd":"isNotificationPermissionGranted"})"));
  EXPECT_EQ(messages[1]["cmd"], "__initialized");
  EXPECT_EQ(messages[1]["url"], "mervolt://localhost/index.html");
  for (const auto& message : messages) {
    EXPECT_EQ(message["__mervoltInvokeKey"], key);
    EXPECT_TRUE(message["callback"].is_number_unsigned());
    EXPECT_TRUE(message["error"].is_number_unsigned());
    // callback and error are unsigned ids that must differ, so success and failure reach different
    // handlers.
    EXPECT_NE(message["callback"], message["error"]);
  }
}

TEST_F(PageScripts, SubframesGetNoChannelFunctions) {
  EXPECT_EQ(run("subframe"), Json::parse(R"({"ipc":"object","ipcFunction":"undefined","invoke":"undefined","posted":0})"));
}

TEST_F(PageScripts, PermissionFollowsTheAnswerAndCannotBeSetByThePage) {
  EXPECT_EQ(run("permission"), Json::parse(R"({"before":"default","after":"denied","assignable":false})"));
}

TEST_F(PageScripts, IpcAndPatternRecordCannotBeChanged) {
  const Json result = run("protectedProperties");
  EXPECT_EQ(result["sameIpc"], true);
  EXPECT_EQ(result["frozenIpc"], true);
  EXPECT_EQ(result["frozenPattern"], true);
  EXPECT_EQ(result["ipcFunctionFrozen"], true);
  EXPECT_EQ(result["pattern"], R"({"pattern":"brownfield"})");
  EXPECT_EQ(result["outcome"], Json::parse(R"(["assigned","kept","member replaced"])"))
      << "sloppy-mode writes are ignored silently; the value stays";
}

TEST_F(PageScripts, TheKeyIsInNoWindowPropertyOrFunctionText) {
  EXPECT_EQ(run("keyHidden"), Json::parse(R"({"leaked":false})"));
}

TEST_F(PageScripts, InvokeSendsMapsAsObjectsAndSettlesOnce) {
  const Json result = run("invoke");
  // The harness also tries a command of the wrong type, which must post nothing and is rejected
  // with "Invalid argument type."
  ASSERT_EQ(result["sent"].size(), 1u) << "a command of the wrong type posts nothing: " << result.dump();
  const auto& sent = result["sent"][0];
  EXPECT_EQ(sent["cmd"], "greet");
  EXPECT_EQ(sent["name"], Json::parse(R"({"first":1,"second":[2]})"));
  EXPECT_EQ(result["resolved"], "hello");
  EXPECT_EQ(result["rejected"], "Invalid argument type.");
  // No callbacks remain after settling, so each pair is removed once it has been used.
  EXPECT_EQ(result["callbacksLeft"], Json::array());
}

TEST_F(PageScripts, EmitCallsMatchingListenersLastRegisteredFirst) {
  // The emit script targets window "main" with a resize payload; the harness's listeners 7 and 8
  // both match.
  std::ofstream(folder_ / "emit.txt") << format_emit_script(events_, "mervolt://resize",
                                                            Json{{"width", 800}, {"height", 600}}, "main");
  const Json result = run("emit");
  const Json payload{{"width", 800}, {"height", 600}};
  EXPECT_EQ(result["calls"], (Json::array({Json{{"tag", "main"}, {"id", 8}, {"payload", payload}},
                                           Json{{"tag", "any"}, {"id", 7}, {"payload", payload}}})));
}

TEST_F(PageScripts, ListenAddsAListenerThatEmitsReachAndUnlistenDropsIt) {
  // Listener 7 has no window label (std::nullopt) and listener 8 is tied to "main"; both listen to
  // the same event.
  std::ofstream(folder_ / "listen.txt") << format_listen_script(events_, "mervolt://close-requested", std::nullopt, 7)
                                        << format_listen_script(events_, "mervolt://close-requested", "main", 8);
  std::ofstream(folder_ / "unlisten.txt") << format_unlisten_script(events_, 7);
  std::ofstream(folder_ / "emit.txt") << format_emit_script(events_, "mervolt://close-requested", nullptr, "main");
  // Before unlisten, both are heard with 8 first; after unlisten of 7, only 8 remains.
  EXPECT_EQ(run("listenUnlisten")["heard"], Json::parse(R"([
      {"round": "listened", "id": 8, "payload": null},
      {"round": "listened", "id": 7, "payload": null},
      {"round": "unlistened", "id": 8, "payload": null}])"));
}

TEST(EventNames, AreVersionFourUuidsDrawnAfresh) {
  std::set<std::string> seen;
  // Four draws of two names each: eight distinct texts show that no name repeats.
  for (int i = 0; i < 4; ++i) {
    auto names = make_event_names();
    ASSERT_TRUE(names.ok());
    for (const auto& name : {names.value().emit_function, names.value().listeners_object}) {
      ASSERT_EQ(name.size(), 36u);
      // Index 14 holds the UUID version digit and index 19 the variant digit, which is one of 8,
      // 9, a or b.
      EXPECT_EQ(name[14], '4');
      EXPECT_NE(std::string("89ab").find(name[19]), std::string::npos);
      seen.insert(name);
    }
  }
  EXPECT_EQ(seen.size(), 8u);
}

TEST(DocumentScripts, TheWebViewIpcScriptComesFirstAndUsesThePostTarget) {
  // Placeholder event names are enough here, because nothing is run.
  auto settings = linux_settings({"e", "l"});
  settings.post_target = "window.chrome.webview";
  const auto scripts = document_creation_scripts(settings);
  // Four scripts: the IPC script using post_target, the posting script unchanged, then a script
  // holding the window labels as a JSON array.
  ASSERT_EQ(scripts.size(), 4u);
  EXPECT_NE(scripts[0].find("const target = window.chrome.webview"), std::string::npos);
  EXPECT_EQ(scripts[1], settings.posting_script);
  EXPECT_NE(scripts[2].find(R"(["main"].map)"), std::string::npos);
}

}  // namespace
}  // namespace mervolt::shell::page_scripts
