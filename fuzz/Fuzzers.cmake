# The seeded soak (varnok_soak, ./dev soak) in every build; with VARNOK_FUZZ (clang) one
# libFuzzer executable per reader (fuzz/run drives them): fuzz_scene, fuzz_template,
# fuzz_input, fuzz_sheet, fuzz_graph, fuzz_picture. The fuzzers' entry points live in
# tests/fuzz/FuzzTargets.cpp, which the replay test of tests/ runs too.
add_executable(varnok_soak fuzz/Soak.cpp)
target_link_libraries(varnok_soak PRIVATE varnok_game varnok_engine)
target_precompile_headers(varnok_soak REUSE_FROM varnok_engine)

if(VARNOK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VARNOK_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_library(varnok_fuzz_targets OBJECT tests/fuzz/FuzzTargets.cpp)
  target_include_directories(varnok_fuzz_targets PUBLIC tests)
  target_link_libraries(varnok_fuzz_targets PUBLIC varnok_game varnok_engine)
  add_custom_target(fuzzers)
  foreach(name scene template input sheet graph picture)
    add_executable(fuzz_${name} EXCLUDE_FROM_ALL fuzz/FuzzMain.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE VARNOK_FUZZ_TARGET="${name}")
    target_link_libraries(fuzz_${name} PRIVATE varnok_fuzz_targets varnok_game varnok_engine)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${name})
  endforeach()
endif()
