/*
 * Turns a raw display name into a trimmed, accepted one or an error, and derives the lower-case
 * key that makes names differing only in case equal. Encoding is checked first, so trimming and
 * decoding only see valid UTF-8.
 */
#include "server/legacy/names.h"

#include <unicode/uchar.h>

#include "common/utf8.h"

namespace wz::legacy {

namespace {

// ASCII whitespace only, so trimming byte by byte cannot cut into a multi-byte character.
bool is_trimmable(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_trimmable(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_trimmable(s.back())) s.remove_suffix(1);
    return s;
}

bool allowed(char32_t c) {
    if (c == U' ' || c == U'_' || c == U'-') return true;
    if (c >= U'0' && c <= U'9') return true;
    return u_isalpha(static_cast<UChar32>(c));
}

}  // namespace

wz::Result<std::string> normalise_display_name(std::string_view raw) {
    if (!wz::utf8::is_valid(raw)) return wz::failure("name is not valid UTF-8");
    std::string_view name = trim(raw);
    auto cps = wz::utf8::decode(name);
    // Counted in code points after trimming: " ab " gives 2 and fails, "żół" is 6 bytes but gives
    // 3 and passes.
    if (cps.size() < kMinNameLength) return wz::failure("name is shorter than 3 characters");
    if (cps.size() > kMaxNameLength) return wz::failure("name is longer than 30 characters");
    for (char32_t c : cps) {
        if (!allowed(c)) return wz::failure("name holds a character other than letters, digits, space, _ and -");
    }
    return std::string(name);
}

std::string name_key(std::string_view name) { return wz::utf8::lower(name); }

}  // namespace wz::legacy
