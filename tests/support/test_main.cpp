// The entry point of every test program: runs the GoogleTest cases linked into it. A test
// program that defines its own main is given that one instead (this one is only taken from the
// library when main is missing).
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
