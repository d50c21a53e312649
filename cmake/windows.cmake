# The Windows build: both programs statically linked, the Windows console host, and the unit
# tests of the layers it contains, to be run under wine. Included by CMakeLists.txt when
# cross-building with cmake/mingw-w64.cmake.

# The files that only POSIX systems build; on Windows their *_win32.cc take their place.
set(POSIX_ONLY_SOURCES "/platform/(nation_file|held_signals|standard_descriptors|input_locale|file_identity)\\.cc$")
# And the tests of what only the POSIX build has, or that use POSIX calls themselves (signals,
# FIFOs, sockets, resource limits, flock, wcwidth, mallinfo2).
set(POSIX_ONLY_TESTS "/platform/(nation_file|held_signals|standard_descriptors|input_locale|\
key_decoder_strings|cp437)_test\\.cc$|/(check/file_check|app/edit_propagation|app/weapon_screen|\
app/soak|data/edit_writer|table/held_files|table/weapon_table)_test\\.cc$")

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/cmake/posix_compat_win32.h)

# CLI11 and nlohmann-json are header-only: the host's headers, seen through a folder that holds
# only them, so that no other header of the host's C library comes in.
set(THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third-party-include)
file(MAKE_DIRECTORY ${THIRD_PARTY_INCLUDE})
foreach(folder CLI nlohmann)
  if(NOT EXISTS ${THIRD_PARTY_INCLUDE}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${THIRD_PARTY_INCLUDE}/${folder} SYMBOLIC)
  endif()
endforeach()

layer_library(platform)
layer_library(console platform)
layer_library(data platform)
layer_library(check console platform)
layer_library(app check data console platform)
layer_library(table data platform)
layer_library(wincon platform)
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
add_executable(unit_tests ${windows_test_sources} ${test_support_sources}
                          ${PROJECT_SOURCE_DIR}/tests/windows/mkdtemp_win32.cc)
target_include_directories(unit_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_include_directories(unit_tests SYSTEM PRIVATE ${THIRD_PARTY_INCLUDE})
target_link_libraries(unit_tests PRIVATE app table wincon gtest gtest_main)
windows_program(unit_tests)
