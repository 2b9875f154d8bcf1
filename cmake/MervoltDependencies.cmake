# The libraries every area may link. Cross builds find Brotli, PCRE2 and
# uriparser through pkg-config in their own prefix (PKG_CONFIG_LIBDIR).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(URIPARSER REQUIRED IMPORTED_TARGET liburiparser)

find_package(nlohmann_json 3 QUIET)
if(NOT nlohmann_json_FOUND AND NOT CMAKE_CROSSCOMPILING)
  mervolt_stop("nlohmann_json not found (package nlohmann-json3-dev), needed by the build")
elseif(NOT nlohmann_json_FOUND)
  # Header-only: a cross build uses the host's headers.
  add_library(nlohmann_json INTERFACE)
  add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
  target_include_directories(nlohmann_json SYSTEM INTERFACE ${MERVOLT_HOST_INCLUDE_DIR})
endif()

# Standalone Asio is header-only.
add_library(mervolt_asio INTERFACE)
target_compile_definitions(mervolt_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
if(MERVOLT_HOST_INCLUDE_DIR)
  target_include_directories(mervolt_asio SYSTEM INTERFACE ${MERVOLT_HOST_INCLUDE_DIR})
endif()
find_package(Threads REQUIRED)
target_link_libraries(mervolt_asio INTERFACE Threads::Threads)

if(MERVOLT_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
