# Run by `cmake --install`: the shipped content files name the build tree's schema in their
# "$schema" ("../../build/schema/scene.schema.json"); the installed copies name the schema folder
# installed beside the content ("../../schema/scene.schema.json"), so editors still find it.
if(IS_ABSOLUTE "${ff_content_destination}")
  set(root "$ENV{DESTDIR}${ff_content_destination}")
else()
  set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ff_content_destination}")
endif()
file(GLOB_RECURSE files "${root}/*.json")
set(linked 0)
foreach(file IN LISTS files)
  file(READ "${file}" text)
  string(REGEX REPLACE "(\"\\$schema\"[ \t]*:[ \t]*\"(\\.\\./)*)build/schema/" "\\1schema/" relinked "${text}")
  if(NOT relinked STREQUAL text)
    file(WRITE "${file}" "${relinked}")
    math(EXPR linked "${linked} + 1")
  endif()
endforeach()
message(STATUS "Linked ${linked} installed content file(s) to the installed schema")
