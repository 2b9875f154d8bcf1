// The values the program builds its context with, as the running shell reads
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "main/mervolt_context.hpp"
#include "main/project_version.hpp"
#include "shell/assets/asset_store.hpp"

namespace {

using namespace mervolt;

// Built once and shared, since these tests only read it; TrayIconIsASeparateCopy builds its own
// because it changes it.
const shell::AppContext& context() {
  static const shell::AppContext built = app::build_application_context();
  return built;
}

TEST(AppContext, HoldsOneMainWindowOfEightHundredBySixHundred) {
  const auto& windows = context().config.shell.windows;
  ASSERT_EQ(windows.size(), 1U);
  const shell::WindowConfig& window = windows.front();
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Mervolt");
  EXPECT_EQ(window.width, 800.0);
  EXPECT_EQ(window.height, 600.0);
  // The url holds a relative file path rather than a parsed URL.
  ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(window.url));
  EXPECT_EQ(std::get<std::filesystem::path>(window.url), "index.html");
  // Placed by the system, with no size limits.
  EXPECT_FALSE(window.x || window.y || window.min_width || window.max_width);
  EXPECT_FALSE(window.centred);
  EXPECT_TRUE(window.resizable && window.maximizable && window.minimizable && window.closable);
  EXPECT_TRUE(window.visible && window.decorations && window.takes_focus && window.accepts_drops);
  EXPECT_FALSE(window.fullscreen || window.maximized || window.transparent ||
               window.always_on_top || window.content_protected || window.hidden_from_taskbar);
  EXPECT_FALSE(window.theme.has_value());
  // These optional fields are tested by truthiness, so each must be unset.
  EXPECT_FALSE(window.user_agent || window.extra_browser_arguments);
}

TEST(AppContext, BundleNamesTheProfileAndCarriesThePackagingDefaults) {
  const auto& bundle = context().config.shell.bundle;
  EXPECT_EQ(bundle.identifier, "com.Velquor.prod");
  EXPECT_TRUE(bundle.active);
  // Vector equality compares element by element, so the order of the icon files is checked too.
  EXPECT_EQ(bundle.icon_files,
            (std::vector<std::filesystem::path>{"icons/32x32.png", "icons/128x128.png",
                                                "icons/128x128@2x.png", "icons/icon.icns",
                                                "icons/icon.ico"}));
  EXPECT_EQ(bundle.rpm.release, "1");
  EXPECT_EQ(bundle.macos.minimum_system_version, "10.13");
  EXPECT_EQ(bundle.disk_image.window_size.width, 660U);
  EXPECT_EQ(bundle.disk_image.window_size.height, 400U);
  EXPECT_EQ(bundle.disk_image.app_position.x, 180U);
  EXPECT_EQ(bundle.disk_image.applications_folder_position.x, 480U);
  EXPECT_EQ(bundle.disk_image.applications_folder_position.y, 170U);
  EXPECT_TRUE(bundle.debian.files.empty());
}

TEST(AppContext, SecurityLetsNoRemotePageInAndAddsNoPolicy) {
  const auto& security = context().config.shell.security;
  // No remote domain may reach the IPC and no content security policy is added; the page pattern
  // and global API flag come from the same context.
  EXPECT_TRUE(security.remote_domain_access.empty());
  EXPECT_FALSE(security.content_security_policy.has_value());
  EXPECT_EQ(security.policy_modification_off, shell::PolicyModificationOff{false});
  EXPECT_FALSE(security.freeze_prototype);
  EXPECT_FALSE(security.use_http_scheme);
  EXPECT_EQ(context().page_pattern, shell::PagePattern::brownfield);
  EXPECT_FALSE(context().config.build.global_api_object);
}

TEST(AppContext, BuildSettingsHoldTheParsedDevelopmentAddressAndTheFolder) {
  const auto& build = context().config.build;
  // std::get throws if the outer variant holds another alternative, which fails the test; inside,
  // the address must be a parsed http URL on port 1420.
  const auto& development = std::get<shell::WindowUrl>(build.development_address);
  ASSERT_TRUE(std::holds_alternative<shell::Url>(development));
  const auto& url = std::get<shell::Url>(development);
  EXPECT_EQ(url.scheme(), "http");
  EXPECT_EQ(url.port(), 1420);
  EXPECT_EQ(url.path(), "/");
  // The distribution folder is a relative path, not a URL.
  const auto& folder = std::get<shell::WindowUrl>(build.distribution_folder);
  ASSERT_TRUE(std::holds_alternative<std::filesystem::path>(folder));
  EXPECT_EQ(std::get<std::filesystem::path>(folder), "../dist");
}

TEST(AppContext, PackageInformationCarriesTheProjectVersion) {
  const auto& info = context().package_info;
  EXPECT_EQ(info.name, "Mervolt");
  EXPECT_EQ(info.description, "Mervolt");
  EXPECT_FALSE(info.authors.empty());
  // The SemVer takes its three numbers from the project version constants with two empty trailing
  // parts, and the config's version text must equal project_version.
  EXPECT_EQ(info.version, (shell::SemVer{app::project_version_major, app::project_version_minor,
                                         app::project_version_patch, {}, {}}));
  EXPECT_EQ(context().config.package.version, app::project_version);
  EXPECT_EQ(context().config.package.product_name, "Mervolt");
}

TEST(AppContext, ShellScopeAllowsNoProgramAndGuardsLinks) {
  const auto& scope = context().shell_scope;
  EXPECT_TRUE(scope.allowed_commands.empty());
  ASSERT_TRUE(scope.open_pattern.has_value());
  EXPECT_EQ(scope.open_pattern->text(), R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  EXPECT_TRUE(scope.open_pattern->matches("https://example.com"));
  EXPECT_FALSE(scope.open_pattern->matches("file:///etc/passwd"));
}

TEST(AppContext, TrayIsConfiguredButHasNoTitle) {
  const auto& tray = context().config.shell.tray;
  ASSERT_TRUE(tray.has_value());
  EXPECT_EQ(tray->icon_path, "icons/32x32.png");
  EXPECT_FALSE(tray->icon_as_template);
  EXPECT_TRUE(tray->menu_on_left_click);
  EXPECT_FALSE(tray->title.has_value());
  // The command line and the updater are off in the same context.
  EXPECT_FALSE(context().config.shell.command_line.has_value());
  EXPECT_FALSE(context().config.shell.updater.active);
}

TEST(AppContext, WindowIconIsTheThirtyTwoPixelImage) {
  const auto& icon = context().default_window_icon;
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32U);
  EXPECT_EQ(icon->height, 32U);
  // 32 by 32 pixels at four bytes each gives 4096 bytes; the first pixel is compared so the data,
  // not only its size, is checked.
  ASSERT_EQ(icon->rgba.size(), 4096U);
  EXPECT_EQ(std::vector<std::uint8_t>(icon->rgba.begin(), icon->rgba.begin() + 4),
            (std::vector<std::uint8_t>{12, 123, 91, 255}));
  EXPECT_FALSE(context().app_icon.has_value());
}

TEST(AppContext, TrayIconIsASeparateCopy) {
  shell::AppContext own = app::build_application_context();
  ASSERT_TRUE(own.tray_icon && own.default_window_icon);
  EXPECT_EQ(own.tray_icon->rgba, own.default_window_icon->rgba);
  // Equal contents at different addresses show the tray icon's bytes are a copy, and resetting the
  // tray icon then leaves the window icon's bytes as they were.
  EXPECT_NE(own.tray_icon->rgba.data(), own.default_window_icon->rgba.data());
  const std::vector<std::uint8_t> before = own.default_window_icon->rgba;
  own.tray_icon.reset();
  EXPECT_EQ(own.default_window_icon->rgba, before);
}

TEST(AppContext, AssetStoreServesTheEmbeddedEntryDocument) {
  ASSERT_NE(context().assets, nullptr);
  // The entry document is asked for as /index.html, with a leading slash, while the window's url
  // names index.html; the test only requires it to exist and be non-empty.
  const auto document = context().assets->get_asset("/index.html");
  ASSERT_TRUE(document.has_value());
  EXPECT_FALSE(document->empty());
}

}  // namespace
