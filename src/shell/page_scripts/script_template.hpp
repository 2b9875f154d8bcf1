// Filling the placeholders ("@NAME@") of a script text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace mervolt::shell::page_scripts {

using Placeholder = std::pair<std::string_view, std::string_view>;

// Every occurrence of each placeholder is replaced; inserted texts are not
// scanned again.
[[nodiscard]] std::string fill_template(std::string_view text, std::initializer_list<Placeholder> values);

}  // namespace mervolt::shell::page_scripts
