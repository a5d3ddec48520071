# Project-wide compile settings and the helpers every area's CMakeLists.txt uses.

add_library(lr_options INTERFACE)
# -Wshadow=local is GCC's; clang (the web build's compiler) has no such option.
target_compile_options(lr_options INTERFACE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-missing-field-initializers)
if(LR_WERROR)
  target_compile_options(lr_options INTERFACE -Werror)
endif()
if(LR_SANITIZE)
  target_compile_options(lr_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(lr_options INTERFACE -fsanitize=address,undefined)
endif()

# lr_library(NAME SOURCES ... [DEPS ...]): a static library of ours, headers found from src/.
function(lr_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC lr_options ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# lr_test(NAME SOURCES ... [DEPS ...] [LABELS label] [FIXTURES fixture] [ENV VAR=value]): a GoogleTest
# executable run through CTest.
function(lr_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS;FIXTURES;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE lr_options ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Discovered tests get their properties through a script that splits every list, so each of these
  # takes one value (the leak suppressions of all tests are compiled in: cmake/LeakSuppressions.cpp).
  foreach(kind LABELS FIXTURES ENV)
    list(LENGTH A_${kind} count)
    if(count GREATER 1)
      message(FATAL_ERROR "lr_test(${name}): ${kind} takes one value, got \"${A_${kind}}\"")
    endif()
  endforeach()
  set(props TIMEOUT 300)
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  if(A_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${A_FIXTURES}")
  endif()
  if(A_ENV)
    list(APPEND props ENVIRONMENT "${A_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

if(EMSCRIPTEN)
  include(WebBuild)
endif()
