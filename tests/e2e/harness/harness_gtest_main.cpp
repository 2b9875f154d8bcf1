// main() for GoogleTest executables on the harness: the tests run once the
// page has loaded, and their result is the process's exit status.
#include <gtest/gtest.h>

#include "harness.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  mervolt::harness::run_with_page([](mervolt::harness::Page&) { return RUN_ALL_TESTS(); });
}
