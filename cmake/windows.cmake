# The settings of the Windows build, for every library and program: which files only POSIX
# systems build, the compile definitions, and the header-only libraries. Included by
# CMakeLists.txt before the layers when cross-building with cmake/mingw-w64.cmake; the programs
# are in cmake/windows_programs.cmake.

# The files that only POSIX systems build; on Windows their *_win32.cc take their place.
set(POSIX_ONLY_SOURCES "/platform/(nation_file_posix|held_signals|standard_descriptors|input_locale)\\.cc$")
# And the tests of what only the POSIX build has, or that use POSIX calls themselves (signals,
# FIFOs, sockets, resource limits, flock, wcwidth, mallinfo2).
set(POSIX_ONLY_TESTS "/platform/(nation_file|held_signals|standard_descriptors|input_locale|\
key_decoder_strings|cp437|uncaught_exception)_test\\.cc$|/(check/file_check|app/edit_propagation|app/weapon_screen|\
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
