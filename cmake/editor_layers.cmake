# The editor's own build of its layers (editor_layers): the same sources as the libraries, built
# without exceptions and unwind tables. Nothing in the editor catches an exception, so one thrown
# (out of memory) ends it through the terminate handler whether or not the frames it meets can
# be unwound; their tables and landing pads, 40 KiB, would only be mapped at every start. The
# tests and weapon-table throw through these layers and catch, and link the libraries.
# The handler of an uncaught exception catches it to tell its message, and keeps them.
set(editor_without_unwinding -fno-exceptions -fno-asynchronous-unwind-tables -fno-unwind-tables)
set(editor_layer_sources)
foreach(library ${editor_layers})
  get_target_property(sources ${library} SOURCES)
  if(sources)
    list(APPEND editor_layer_sources ${sources})
  endif()
endforeach()
add_library(editor_layers STATIC ${editor_layer_sources})
target_include_directories(editor_layers PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(editor_layers PUBLIC PkgConfig::TINFO)
target_compile_definitions(editor_layers PRIVATE WEAPON_EDITOR_VERSION="${PROJECT_VERSION}")
target_compile_options(editor_layers PRIVATE -ffunction-sections -fdata-sections ${for_size}
                                             ${editor_without_unwinding})
set_source_files_properties(platform/uncaught_exception.cc PROPERTIES COMPILE_OPTIONS
                            "-fexceptions;-fasynchronous-unwind-tables")
