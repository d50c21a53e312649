# The version is kept in one place, the newest entry of debian/changelog, which the Debian
# package is built from as well: "weapon-editor (1.0) unstable; urgency=medium". Sets
# weapon_editor_version.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^weapon-editor \\(([0-9]+(\\.[0-9]+)*)[^)]*\\)")
  message(FATAL_ERROR "debian/changelog does not begin with a version: ${newest_entry}")
endif()
set(weapon_editor_version ${CMAKE_MATCH_1})
