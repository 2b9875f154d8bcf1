/*
 * Checks make_asset_key against a table of paths, one named test per row. Separators of either
 * kind fold to a single '/', and empty and '.' components are dropped, while '..' stays. Windows
 * drive, share and verbatim prefixes are kept as written, with one '/' joining them to the rest.
 */
#include "shell/assets/asset_key.hpp"

#include <gtest/gtest.h>

#include "test_tables.hpp"

namespace mervolt::shell {
namespace {

struct KeyCase {
  const char* name;
  std::string_view path;
  std::string_view key;
};

// An empty path, or one made only of separators and dots, gives '/'. A '//server' with no share
// after it is read as a plain name. A colon after a leading slash belongs to a name and is not a
// drive.
const KeyCase key_cases[] = {
    {"plain_name", "index.html", "/index.html"},
    {"nested", "assets/index-Dyit8re2.css", "/assets/index-Dyit8re2.css"},
    {"doubled_slash", "assets//index-Dyit8re2.css", "/assets/index-Dyit8re2.css"},
    {"backslash", "assets\\index-Dyit8re2.css", "/assets/index-Dyit8re2.css"},
    {"dot_component", "assets/./index-Dyit8re2.css", "/assets/index-Dyit8re2.css"},
    {"leading_dot", "./vite.svg", "/vite.svg"},
    {"dot_dot_stays", "assets/../vite.svg", "/assets/../vite.svg"},
    {"leading_and_trailing_separators", "/vite.svg/", "/vite.svg"},
    {"empty", "", "/"},
    {"only_separators_and_dots", "/./\\.", "/"},
    {"dots_in_a_name", "a..b/.c", "/a..b/.c"},
    {"drive_prefix", "C:\\index.html", "C:/index.html"},
    {"drive_relative", "c:index.html", "c:/index.html"},
    {"drive_alone", "C:", "C:/"},
    {"share_prefix", "\\\\server\\share\\index.html", "\\\\server\\share/index.html"},
    {"share_with_slashes", "//server/share/x", "//server/share/x"},
    {"double_slash_without_share", "//server", "/server"},
    {"verbatim_prefix", "\\\\?\\C:\\index.html", "\\\\?\\C:/index.html"},
    {"colon_later_is_a_name", "/C:/index.html", "/C:/index.html"},
    {"non_ascii", "文件/指紋.html", "/文件/指紋.html"},
};

class MakeAssetKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MakeAssetKey, ReadsTheTextAsAWindowsPath) {
  EXPECT_EQ(make_asset_key(GetParam().path), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Paths, MakeAssetKey, ::testing::ValuesIn(key_cases),
                         testing::CaseName{});

}  // namespace
}  // namespace mervolt::shell
