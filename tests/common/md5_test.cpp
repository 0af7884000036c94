/*
 * Checks md5_hex against known digests and makes sure that a Polish letter and its plain base
 * letter give different ones.
 */
#include "common/md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5, KnownDigests) {
    struct Row { const char* name; const char* input; const char* hex; };
    const Row rows[] = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"rfc 1321 abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"rfc 1321 alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    };
    for (const auto& row : rows) EXPECT_EQ(wz::md5_hex(row.input), row.hex) << row.name;
}

TEST(Md5, PolishBytesDigestAsUtf8) {
    // Distinct words that only differ by a diacritic must not collide.
    EXPECT_NE(wz::md5_hex("ŻAL"), wz::md5_hex("ZAL"));
    // 16 digest bytes at two hex digits each.
    EXPECT_EQ(wz::md5_hex("ŻAL").size(), 32u);
}

}  // namespace
