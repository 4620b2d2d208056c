# What a program that uses the libraries finds once installed: a CMake
# package (chiasm::chiasm, the calculation API where it is built, and
# chiasm::likelihood, with a version file) and chiasm.pc.
include(CMakePackageConfigHelpers)

set(chiasm_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/chiasm)
install(EXPORT chiasm-targets
  NAMESPACE chiasm::
  FILE chiasm-targets.cmake
  DESTINATION ${chiasm_cmake_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/chiasm-config.cmake.in
  ${PROJECT_BINARY_DIR}/chiasm-config.cmake
  INSTALL_DESTINATION ${chiasm_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/chiasm-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/chiasm-config.cmake
              ${PROJECT_BINARY_DIR}/chiasm-config-version.cmake
  DESTINATION ${chiasm_cmake_dir})

# The .pc file finds the prefix from its own place, unless a directory was
# given as an absolute path.
set(chiasm_pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${chiasm_pkgconfig_dir}")
  set(pc_prefix "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH pc_up "/prefix/${chiasm_pkgconfig_dir}" "/prefix")
  string(REGEX REPLACE "/$" "" pc_up "${pc_up}")
  set(pc_prefix "\${pcfiledir}/${pc_up}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  string(TOLOWER ${dir} name)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(pc_${name} "${CMAKE_INSTALL_${dir}}")
  else()
    set(pc_${name} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# The calculation API calls the likelihood library, so it comes first.
set(pc_libs "-lchiasm_likelihood -lchiasm_runtime")
if(CHIASM_CALCULATION)
  set(pc_libs "-lchiasm ${pc_libs}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/chiasm.pc.in ${PROJECT_BINARY_DIR}/chiasm.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/chiasm.pc DESTINATION ${chiasm_pkgconfig_dir})
