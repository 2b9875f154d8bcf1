# Outside programs and libraries that the build, the tests and the benchmarks
# call. A missing one stops the configure step with one line that names it and
# its Debian package: a smaller suite or a program without its page must never
# pass for a good build.
#
# mervolt_require_program(<var> <program> <package> <needed by>)
#   For the build itself: always stops when <program> is missing.
#
# mervolt_find_test_tools(<found> FOR <needed by> TOOLS <program>:<package>...)
#   For one group of tests or benchmarks. With MERVOLT_ALLOW_MISSING_TEST_TOOLS
#   a missing program leaves the group out with a warning, and <found> tells
#   the group whether to go on. Each program's path is in MERVOLT_TOOL_<name>.
#
# mervolt_missing_test_tool(<found> <what> <package> <needed by>)
#   The same report for a prerequisite looked up otherwise (a library).
include_guard(GLOBAL)

# CMake rewraps a message's text unless it is indented: the indent keeps each
# report on one line.
function(mervolt_stop line)
  message(FATAL_ERROR "  ${line}")
endfunction()

# A path found by an earlier configure run, but gone since, is looked up again.
function(mervolt_find_program_fresh var program)
  if(${var} AND NOT EXISTS "${${var}}")
    unset(${var} CACHE)
  endif()
  # Test tools run on this machine even in a cross build.
  find_program(${var} ${program} NO_CMAKE_FIND_ROOT_PATH)
endfunction()

function(mervolt_require_program var program package needed_by)
  mervolt_find_program_fresh(${var} ${program})
  if(NOT ${var})
    mervolt_stop("${program} not found (package ${package}), needed by ${needed_by}")
  endif()
endfunction()

function(mervolt_missing_test_tool found what package needed_by)
  set(line "${what} not found (package ${package}), needed by ${needed_by}")
  if(NOT MERVOLT_ALLOW_MISSING_TEST_TOOLS)
    mervolt_stop("${line} (-DMERVOLT_ALLOW_MISSING_TEST_TOOLS=ON would leave them out)")
  endif()
  message(WARNING "  ${line}: left out, as MERVOLT_ALLOW_MISSING_TEST_TOOLS is on")
  set(${found} FALSE PARENT_SCOPE)
endfunction()

function(mervolt_find_test_tools found)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOR" "TOOLS")
  set(all_found TRUE)
  foreach(entry IN LISTS arg_TOOLS)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 program)
    list(GET parts 1 package)
    string(MAKE_C_IDENTIFIER "${program}" name)
    mervolt_find_program_fresh(MERVOLT_TOOL_${name} ${program})
    if(NOT MERVOLT_TOOL_${name})
      mervolt_missing_test_tool(all_found ${program} ${package} "${arg_FOR}")
    endif()
  endforeach()
  set(${found} ${all_found} PARENT_SCOPE)
endfunction()
