/*
 * Checks sha256_hex on an empty input and on "abc" against their well-known digests, which also
 * pins the output to lower-case hex.
 */
#include "common/sha256.h"

#include <gtest/gtest.h>

namespace {

TEST(Sha256, KnownDigests) {
    struct Row { const char* name; const char* input; const char* hex; };
    const Row rows[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"fips 180-2 abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& row : rows) EXPECT_EQ(wz::sha256_hex(row.input), row.hex) << row.name;
}

}  // namespace
