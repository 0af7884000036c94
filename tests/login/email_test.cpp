// The e-mail check: each rule at its edge, in the order the rules apply, and
// trimming before it.
#include <gtest/gtest.h>

#include <string>

#include "client/app/helpers/email.h"

namespace wz::app {
namespace {

struct Row {
    const char* name;
    std::string typed;  // as in the input: trimmed before the check
    bool accepted;
    // Compared for rejected rows alone, so an accepted row can leave it out.
    const char* reason = "";  // the rejection it must be, when rejected
};

// Builds a valid address of exactly the given size. The domain takes 11 bytes, so 254 gives 243
// letters before the @. A size under 11 would wrap round in the unsigned subtraction.
std::string of_length(std::size_t bytes) {
    const std::string domain = "@example.pl";
    return std::string(bytes - domain.size(), 'a') + domain;
}

// Every rejected row names its reason, so the test fixes the order of the rules as well as the
// verdict. An address that breaks two rules must be refused for the earlier one.
TEST(EmailCheck, RulesInTheirOrder) {
    // The underscore is allowed before the @ and refused after it. The accepted 254-byte row has
    // 243 bytes before the @, so there is no separate limit on that part. In the last row 251 + 4
    // = 255 bytes, and the length wins over the domain without a dot.
    const Row rows[] = {
        {"plain", "ala@example.pl", true},
        {"spaces at both ends are trimmed", "  ala@example.pl \t", true},
        {"spaces only become empty", "   ", false, "empty"},
        {"space inside", "ala ma@example.pl", false, "contains white space"},
        {"plus before @", "ala+gry@example.pl", true},
        {"all allowed in the local part", "A.z-0_9+x@mail-1.example.pl", true},
        {"254 bytes", of_length(254), true},
        {"255 bytes", of_length(255), false, "longer than 254 bytes"},
        {"no @", "ala.example.pl", false, "not exactly one @"},
        {"two @", "ala@kot@example.pl", false, "not exactly one @"},
        {"@ first", "@example.pl", false, "@ at an end"},
        {"@ last", "ala@", false, "@ at an end"},
        {"dot begins the local part", ".ala@example.pl", false, "local part begins or ends with a dot"},
        {"dot ends the local part", "ala.@example.pl", false, "local part begins or ends with a dot"},
        {"diacritic in the local part", "łukasz@example.pl", false,
         "local part has a character outside A-Z a-z 0-9 . + - _"},
        {"dot begins the domain", "ala@.example.pl", false, "domain begins or ends with a dot"},
        {"dot ends the domain", "ala@example.pl.", false, "domain begins or ends with a dot"},
        {"no dot after @", "ala@localhost", false, "domain has no dot"},
        {"diacritic in the domain", "ala@poczta.żółw.pl", false, "domain has a character outside A-Z a-z 0-9 . + -"},
        {"underscore in the domain", "ala@my_host.pl", false, "domain has a character outside A-Z a-z 0-9 . + -"},
        // A long address with a bad domain is refused for its length first.
        {"length before the domain", std::string(251, 'a') + "@x_y", false, "longer than 254 bytes"},
    };
    for (const Row& row : rows) {
        // The check does not trim by itself here, so both steps are called in the order the input
        // needs: trim, then validate.
        auto checked = email::validate(email::trim(row.typed));
        EXPECT_EQ(checked.ok(), row.accepted) << row.name;
        // The error may be read only when there is one; a row wrongly accepted has already failed
        // on the line above.
        if (!row.accepted && !checked.ok()) {
            EXPECT_EQ(checked.error().message, row.reason) << row.name;
        }
    }
}

// Spaces, tabs and line ends go from both ends, while a space between letters stays for the check
// to refuse. Blank and empty input both give an empty string.
TEST(EmailCheck, TrimmingKeepsTheInsideAsTyped) {
    EXPECT_EQ(email::trim(" \n ala@example.pl\r "), "ala@example.pl");
    EXPECT_EQ(email::trim("a b"), "a b");
    EXPECT_EQ(email::trim(" \t "), "");
    EXPECT_EQ(email::trim(""), "");
}

}  // namespace
}  // namespace wz::app
