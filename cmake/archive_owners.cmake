# Run by cpack after it has made its packages (CPACK_POST_BUILD_SCRIPTS):
# makes each tar.gz archive over so that every entry is owned by uid 0 and
# gid 0, with numeric owners, whoever built it. Unpacked by root into
# /usr/local, an archive owned by its builder would hand that user root's
# folders. CPack of CMake 3.25 has no setting for it; GNU tar has.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  get_filename_component(folder "${package}" DIRECTORY)
  set(unpacked "${folder}/archive-owners")
  file(REMOVE_RECURSE "${unpacked}")
  file(MAKE_DIRECTORY "${unpacked}")
  execute_process(COMMAND tar -xzf "${package}" -C "${unpacked}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${package} to set its owners")
  endif()
  file(GLOB top RELATIVE "${unpacked}" "${unpacked}/*")
  execute_process(
    COMMAND tar --owner=0 --group=0 --numeric-owner --sort=name -czf "${package}" ${top}
    WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE status)
  file(REMOVE_RECURSE "${unpacked}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot remake ${package} with owners 0/0 (GNU tar is needed)")
  endif()
endforeach()
