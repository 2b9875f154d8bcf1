# Runs one step of the page build under a lock, because every build folder of
# the tree shares page/node_modules and the top-level dist/:
#   cmake -DSTEP=install|build -DNPM=... -DPAGE_DIR=... -DDIST_DIR=... -DPAGE_FILES=...
#         -P build-step.cmake
# PAGE_FILES lists every file the build must leave in DIST_DIR, joined with
# "|"; a file that is missing afterwards fails the step, so no program is
# built without its page.
# Under the lock the step checks again whether it is still needed, so a build
# folder that waited for another one does not redo (and disturb) its work.
cmake_minimum_required(VERSION 3.25)

file(LOCK "${PAGE_DIR}/.build.lock" GUARD PROCESS TIMEOUT 900 RESULT_VARIABLE lock_result)
if(NOT lock_result EQUAL 0)
  message(FATAL_ERROR "Cannot lock ${PAGE_DIR}/.build.lock: ${lock_result}")
endif()

function(run_npm)
  execute_process(COMMAND "${NPM}" ${ARGV}
    WORKING_DIRECTORY "${PAGE_DIR}"
    RESULT_VARIABLE npm_result)
  if(NOT npm_result EQUAL 0)
    message(FATAL_ERROR "npm ${ARGV} failed (${npm_result})")
  endif()
endfunction()

# True when `output` exists and is newer than every file in `inputs`.
function(up_to_date output inputs result)
  set(${result} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${output}")
    return()
  endif()
  foreach(input IN LISTS inputs)
    if(NOT "${output}" IS_NEWER_THAN "${input}")
      return()
    endif()
    # IS_NEWER_THAN is also true for equal times; equal counts as fresh.
  endforeach()
  set(${result} TRUE PARENT_SCOPE)
endfunction()

set(install_stamp "${PAGE_DIR}/node_modules/.package-lock.json")

if(STEP STREQUAL "install")
  up_to_date("${install_stamp}" "${PAGE_DIR}/package-lock.json" fresh)
  if(NOT fresh)
    run_npm(ci --no-audit --no-fund)
    file(TOUCH "${install_stamp}")
  endif()
elseif(STEP STREQUAL "build")
  file(GLOB_RECURSE inputs "${PAGE_DIR}/src/*" "${PAGE_DIR}/public/*")
  list(APPEND inputs "${PAGE_DIR}/index.html" "${PAGE_DIR}/vite.config.js"
                     "${PAGE_DIR}/package.json" "${PAGE_DIR}/package-lock.json")
  if(NOT PAGE_FILES)
    message(FATAL_ERROR "The page build step needs PAGE_FILES")
  endif()
  string(REPLACE "|" ";" PAGE_FILES "${PAGE_FILES}")
  set(fresh TRUE)
  foreach(page_file IN LISTS PAGE_FILES)
    up_to_date("${page_file}" "${inputs}" file_fresh)
    if(NOT file_fresh)
      set(fresh FALSE)
    endif()
  endforeach()
  if(NOT fresh)
    run_npm(run build)
    # Files copied from public/ may keep their old times; touch everything so
    # that the build tool sees outputs newer than their inputs.
    file(GLOB_RECURSE outputs "${DIST_DIR}/*")
    file(TOUCH ${outputs})
  endif()
  foreach(page_file IN LISTS PAGE_FILES)
    if(NOT EXISTS "${page_file}")
      message(FATAL_ERROR "The page build did not make ${page_file}: "
                          "page/CMakeLists.txt lists the files it makes")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "Unknown page build step '${STEP}'")
endif()
