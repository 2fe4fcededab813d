# Helpers shared by every folder of the tree.
include_guard(GLOBAL)

set(ZENTARA_WARNINGS -Wall -Wextra)
if(ZENTARA_WERROR)
  list(APPEND ZENTARA_WARNINGS -Werror)
endif()

# The sanitizers make a test several times slower than in the plain build (the Sapling work 25
# times and more on a busy machine): every test's time limit, and the time to list a test
# program's tests, is multiplied by this. The sanitized presets set it; a build of one's own
# with ZENTARA_SANITIZE gets the same unless told otherwise.
if(ZENTARA_SANITIZE)
  set(zentara_default_time_scale 4)
else()
  set(zentara_default_time_scale 1)
endif()
set(ZENTARA_TEST_TIME_SCALE ${zentara_default_time_scale} CACHE STRING
  "Multiplies every test's time limit (a whole number; the sanitized builds need more time)")
if(NOT ZENTARA_TEST_TIME_SCALE MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "ZENTARA_TEST_TIME_SCALE must be a whole number of at least 1, not '${ZENTARA_TEST_TIME_SCALE}'")
endif()

# An instrumented executable carries its sanitizers' records for every check it links, tens of
# megabytes for the program's whole tree: were every library static, each of the hundreds of
# test programs would hold its own copy, and the sanitized build folder alone would fill tens of
# gigabytes of CI's disk. The AddressSanitizer build links the tree's libraries shared instead,
# once each; the plain build, which users run, keeps them static so the program stays one file.
if(ZENTARA_SANITIZE MATCHES "address")
  set(zentara_default_shared_libraries ON)
else()
  set(zentara_default_shared_libraries OFF)
endif()
option(ZENTARA_SHARED_LIBRARIES "Build the tree's own libraries shared (the AddressSanitizer build does)"
  ${zentara_default_shared_libraries})

# zentara_library(NAME [SOURCES ...] [DEPS ...] [GLOB_RECURSE])
# A static library (shared with ZENTARA_SHARED_LIBRARIES) made of the folder's own sources
# (globbed unless SOURCES is given). DEPS are other targets or imported libraries; they are
# linked PUBLIC.
function(zentara_library name)
  cmake_parse_arguments(ARG "GLOB_RECURSE" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  elseif(ARG_GLOB_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  endif()
  if(ZENTARA_SHARED_LIBRARIES)
    add_library(${name} SHARED ${sources})
    # A shared library links the carried files' one shared copy, as the tests do.
    set_target_properties(${name} PROPERTIES ZENTARA_SHARED_RESOURCES ON)
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ZENTARA_WARNINGS}>)
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# zentara_executable(NAME SOURCES ... [DEPS ...])
function(zentara_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ZENTARA_WARNINGS}>)
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

# zentara_test(NAME [SOURCES ...] [DEPS ...] [LABELS ...] [TIMEOUT s] [RESOURCE_LOCK name])
# One GoogleTest executable (globbed sources unless SOURCES is given), linked with the
# shared test main, which gives every test process its own temporary HOME and
# XDG_DATA_HOME and pins TZ=UTC. TIMEOUT (300 s by default) is the plain build's; the
# sanitized builds multiply it by ZENTARA_TEST_TIME_SCALE.
function(zentara_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;RESOURCE_LOCK" "SOURCES;DEPS;LABELS" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES ZENTARA_SHARED_RESOURCES ON)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ZENTARA_WARNINGS})
  target_link_libraries(${name} PRIVATE zentara_test_support ${ARG_DEPS})
  set(timeout 300)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  math(EXPR timeout "${timeout} * ${ZENTARA_TEST_TIME_SCALE}")
  math(EXPR discovery_timeout "60 * ${ZENTARA_TEST_TIME_SCALE}")
  # TZ and LC_ALL are pinned by the test main itself.
  set(props TIMEOUT ${timeout})
  if(ARG_RESOURCE_LOCK)
    list(APPEND props RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${discovery_timeout}
    PROPERTIES ${props})
  # Labels go on the discovered tests by a script of their own: through PROPERTIES a list of
  # labels is flattened, and all but the first would become property names.
  if(ARG_LABELS)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file}
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()
