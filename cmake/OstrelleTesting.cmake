# GoogleTest for both builds: Debian's libgtest-dev natively, and Debian's googletest
# sources compiled with the cross toolchain for Windows.
if(CMAKE_CROSSCOMPILING)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# ostrelle_add_test(NAME SOURCES... [LIBRARIES libs...] [SERIAL])
# Natively every test case becomes a CTest test of its own. Under Wine each test program is
# one CTest test, because every Wine process start costs a fraction of a second. SERIAL
# keeps the program away from the others that touch the Wine prefix's Program Files
# (natively each test works in a temporary folder of its own).
function(ostrelle_add_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main ostrelle_warnings)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
  if(ARG_SERIAL AND CMAKE_CROSSCOMPILING)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK program_files)
  endif()
endfunction()
