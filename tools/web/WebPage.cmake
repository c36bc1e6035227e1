# The game as a page: index.html (from tools/web/shell.html), index.js, index.wasm and
# index.data, the assets preloaded into the page's files at /assets.
set_target_properties(varnok PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(
  varnok
  PRIVATE
  --shell-file=${CMAKE_SOURCE_DIR}/tools/web/shell.html
  --preload-file=${CMAKE_SOURCE_DIR}/assets@/assets
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMINIFY_HTML=0
  -sEXIT_RUNTIME=0
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
  # Audio starts at the first click, tap or key (browsers hold it until then); from a file,
  # since the names' '$' would not reach the linker through the build's shell.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library-functions.json)
set_property(
  TARGET varnok
  APPEND
  PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/shell.html)
# The page's files are read again when any asset changes.
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(
  TARGET varnok
  APPEND
  PROPERTY LINK_DEPENDS ${WEB_ASSETS})
