// Security settings: content-security policies and which remote pages may
// use the command channel.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace mervolt::shell {

// A policy as one text, or as directives each with its sources.
using ContentSecurityPolicy = std::variant<std::string, std::map<std::string, std::vector<std::string>>>;

// false: the shell may add its hashes and nonces to every directive; true: to
// none; a list: to every directive but those named.
using PolicyModificationOff = std::variant<bool, std::vector<std::string>>;

// A remote origin whose pages may send commands: to the windows named, and to
// the plug-ins named; `enable_modules` lets them reach the built-in modules.
struct RemoteDomainAccessScope {
  std::optional<std::string> scheme;
  std::string domain;
  std::vector<std::string> windows;
  std::vector<std::string> plugins;
  bool enable_modules = false;
};

struct SecuritySettings {
  std::optional<ContentSecurityPolicy> content_security_policy;
  std::optional<ContentSecurityPolicy> development_content_security_policy;
  PolicyModificationOff policy_modification_off = false;
  std::vector<RemoteDomainAccessScope> remote_domain_access;
  bool freeze_prototype = false;
  // The shell's own origin uses "http" instead of "https".
  bool use_http_scheme = false;
};

}  // namespace mervolt::shell
