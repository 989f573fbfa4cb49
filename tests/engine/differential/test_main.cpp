// Entry point of the differential tests: prints the seed first, so that any
// failure can be replayed with NUMELIO_SEED (and each case named with
// NUMELIO_DIFF_TRACE=1, for a case that hangs or crashes).
#include "differential_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) listing = true;
    ::testing::InitGoogleTest(&argc, argv);
    if (!listing) {
        std::printf("Numelio differential tests: seed %llu (replay with NUMELIO_SEED=%llu)\n",
                    static_cast<unsigned long long>(numelio::difftest::BaseSeed()),
                    static_cast<unsigned long long>(numelio::difftest::BaseSeed()));
        std::fflush(stdout);
    }
    return RUN_ALL_TESTS();
}
