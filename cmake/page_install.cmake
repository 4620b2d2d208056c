# The web page in every install and package: the whole site that make web
# builds with Emscripten, under share/chiasm/www, to be served as static
# files. The native build cannot make it, so it is named here and looked
# for when installing: where it is missing, the install stops there rather
# than ships without the page, unless the page is left out on purpose.
set(CHIASM_WEB_SITE ${PROJECT_SOURCE_DIR}/build-web/site CACHE PATH
    "The site that make web builds: tested in the browser, installed and packed")
option(CHIASM_INSTALL_PAGE "Install and pack the web page of CHIASM_WEB_SITE (share/chiasm/www)" ON)
set(chiasm_www_dir ${CMAKE_INSTALL_DATADIR}/chiasm/www)

if(NOT CHIASM_INSTALL_PAGE)
  message(STATUS "The web page is left out of the install and the packages (CHIASM_INSTALL_PAGE is OFF)")
  return()
endif()

# Its own component, so that a test of the rest can install without it
# where the page is not built.
install(CODE "
  file(GLOB chiasm_page_engine \"${CHIASM_WEB_SITE}/*.wasm\")
  if(NOT EXISTS \"${CHIASM_WEB_SITE}/index.html\" OR NOT chiasm_page_engine)
    message(FATAL_ERROR \"chiasm: the web page is not built: no index.html and engine (.wasm) in \"
      \"${CHIASM_WEB_SITE}. Build it with make web (Emscripten), name a built site with \"
      \"-DCHIASM_WEB_SITE=DIR, or leave the page out with -DCHIASM_INSTALL_PAGE=OFF.\")
  endif()" COMPONENT page)
# The whole directory, whatever files the site has; files 0644 whatever
# their mode in the build (the linker leaves the .wasm executable).
install(DIRECTORY ${CHIASM_WEB_SITE}/ DESTINATION ${chiasm_www_dir} COMPONENT page)
