# The Windows build: both programs statically linked, the Windows console host, and the unit
# tests of the layers it contains, to be run under wine. Included by CMakeLists.txt after the
# layers (cmake/windows.cmake has the settings).

target_include_directories(table SYSTEM PRIVATE ${THIRD_PARTY_INCLUDE})

# Every program gets the UTF-8 manifest (a resource: the command line and the narrow file
# calls are UTF-8, so that paths in any script work) and the binary file mode (the Windows C
# library's text mode would turn every line feed written into CR LF).
set(WINDOWS_PROGRAM_SOURCES ${PROJECT_SOURCE_DIR}/cmake/utf8_manifest_win32.rc
                            ${PROJECT_SOURCE_DIR}/cmake/binary_mode_win32.cc)
function(windows_program target)
  target_sources(${target} PRIVATE ${WINDOWS_PROGRAM_SOURCES})
  target_link_options(${target} PRIVATE -static -s)
endfunction()
enable_language(RC)

add_executable(weapon-editor app/main.cc)
target_link_libraries(weapon-editor PRIVATE app wincon)
target_compile_definitions(weapon-editor PRIVATE WEAPON_EDITOR_VERSION="${PROJECT_VERSION}")
windows_program(weapon-editor)

add_executable(weapon-table table/main.cc)
target_link_libraries(weapon-table PRIVATE table)
target_compile_definitions(weapon-table PRIVATE WEAPON_TABLE_VERSION="${PROJECT_VERSION}")
windows_program(weapon-table)

# GoogleTest from Debian's source package, built with the cross compiler.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The unit tests of every layer in this build; those of the POSIX-only files stay out, and so do
# the ones that need the terminal host or libvterm.
file(GLOB windows_test_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/*_test.cc ${PROJECT_SOURCE_DIR}/console/*_test.cc
  ${PROJECT_SOURCE_DIR}/data/*_test.cc ${PROJECT_SOURCE_DIR}/check/*_test.cc
  ${PROJECT_SOURCE_DIR}/app/*_test.cc ${PROJECT_SOURCE_DIR}/table/*_test.cc
  ${PROJECT_SOURCE_DIR}/wincon/*_test.cc ${PROJECT_SOURCE_DIR}/tests/windows/*_test.cc)
list(FILTER windows_test_sources EXCLUDE REGEX "${POSIX_ONLY_TESTS}")
file(GLOB test_support_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cc)
# The signals' default actions are found by forking, which Windows has not.
list(FILTER test_support_sources EXCLUDE REGEX "/default_actions\\.cc$")
add_executable(unit_tests ${windows_test_sources} ${test_support_sources}
                          ${PROJECT_SOURCE_DIR}/tests/windows/mkdtemp_win32.cc)
target_include_directories(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_include_directories(unit_tests SYSTEM PRIVATE ${THIRD_PARTY_INCLUDE})
target_link_libraries(unit_tests PRIVATE app table wincon gtest gtest_main)
windows_program(unit_tests)
# GCC 12 at -O3 warns of uninitialised reads inside std::function as the scripted keyboard
# inlines it into a std::variant: the false positive the native tests are built around too.
target_compile_options(unit_tests PRIVATE -Wno-maybe-uninitialized)
