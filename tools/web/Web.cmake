# The web build (emcmake cmake ... -DVARNOK_WEB_PREFIX=FOLDER): the libraries come from
# the prefix that tools/web/build-deps.sh filled, under the target names the desktop
# build finds through its packages, so the rest of CMakeLists.txt is the same for both.
if(NOT VARNOK_WEB_PREFIX)
  message(FATAL_ERROR "the web build needs -DVARNOK_WEB_PREFIX=<the libraries' folder> (./dev web sets it)")
endif()
set(WEB_LIB ${VARNOK_WEB_PREFIX}/lib)
set(WEB_INCLUDE ${VARNOK_WEB_PREFIX}/include)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${WEB_INCLUDE})
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE ${WEB_INCLUDE})
target_link_libraries(SQLite::SQLite3 INTERFACE ${WEB_LIB}/libsqlite3.a)
add_library(box2d::box2d INTERFACE IMPORTED)
target_include_directories(box2d::box2d INTERFACE ${WEB_INCLUDE})
target_link_libraries(box2d::box2d INTERFACE ${WEB_LIB}/libbox2d.a)
# The libraries by path: -lSDL2_mixer would switch on emscripten's own port, which downloads.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${WEB_INCLUDE}/SDL2 ${WEB_INCLUDE})
target_link_libraries(
  PkgConfig::SDL2
  INTERFACE ${WEB_LIB}/libSDL2_mixer.a
            ${WEB_LIB}/libSDL2_ttf.a
            ${WEB_LIB}/libSDL2_image.a
            ${WEB_LIB}/libSDL2.a
            ${WEB_LIB}/libfreetype.a
            ${WEB_LIB}/libpng16.a
            ${WEB_LIB}/libz.a)

# Exceptions are part of the code base (the scene loader and the data files report through them).
add_compile_options(-fwasm-exceptions)
# EM_ASM blocks name their arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
# Its C++ library has the coroutine types only under std::experimental (src/platform/core/StdShim.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
