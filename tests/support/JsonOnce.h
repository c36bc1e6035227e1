#pragma once

// The JSON library's class is compiled once for all the tests (tests/support/Harness.cpp)
// instead of in every test that reads or writes JSON. The tests' precompiled header
// includes this.
#include <nlohmann/json.hpp>

extern template class nlohmann::basic_json<>;
