#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

// docs/components.md is made from the declarations; a declaration changed without
// regenerating it fails here, with the command that brings it up to date.
TEST(ComponentsDoc, IsUpToDate) {
    testing_support::TempDir out;
    const std::string command = "python3 " VARNOK_SOURCE_DIR
                                "/tools/components_doc.py --check " VARNOK_BINARY " 2>" +
                                out.File("stderr");
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << out.ReadFile("stderr");
}
