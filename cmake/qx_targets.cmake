# What every target of the library builds with, shared by the main build and
# the fuzz build (tests/fuzz), which add their sanitizers to qx_options.
#
# Warnings are not errors here, so that a compiler newer than ours still
# builds the library for its users; the project's own scripts turn them into
# errors with CMake's switch, -DCMAKE_COMPILE_WARNING_AS_ERROR=ON.

get_filename_component(qx_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The warnings, the include root (sources include "fixedpoint/...",
# "binding/...", "src/..."), and source locations relative to the project:
# failure reports print them, so they must not depend on where the tree lies.
add_library(qx_options INTERFACE)
target_compile_options(qx_options INTERFACE -Wall -Wextra -Wpedantic
  -ffile-prefix-map=${qx_root}/=)
target_include_directories(qx_options INTERFACE ${qx_root})

# One static library per source directory, of all its .cpp files, linking
# qx_options and the given libraries (PUBLIC: its headers include theirs).
function(qx_directory_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC qx_options ${ARGN})
endfunction()

# Finds a package that only tests or benchmarks need. When it is missing,
# they are left out with the one message `missing`; with `required` on, the
# configure stops instead.
function(qx_find_optional package required missing)
  if(${required})
    find_package(${package} REQUIRED)
  else()
    find_package(${package} QUIET)
    if(NOT ${package}_FOUND)
      message(STATUS "${missing}")
    endif()
  endif()
  set(${package}_FOUND ${${package}_FOUND} PARENT_SCOPE)
endfunction()

# Builds every target linking qx_options with the given sanitizers (a
# -fsanitize list such as address,undefined or thread); a finding stops the
# program. Further compile flags may follow, as the fuzz build's coverage.
function(qx_sanitize sanitizers)
  set(extra ${ARGN})
  # clang's check of indirect calls against the callee's exact C++ type is
  # left out: the host engine defines its C functions over its own value
  # types, which the library sees through its own declarations of the same
  # layouts, as with the real engine.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND sanitizers MATCHES "undefined")
    list(APPEND extra -fno-sanitize=function)
  endif()
  target_compile_options(qx_options INTERFACE -fsanitize=${sanitizers} ${extra}
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(qx_options INTERFACE -fsanitize=${sanitizers})
endfunction()
