#include "client/app/helpers/email.h"

#include <algorithm>

namespace wz::app::email {
namespace {

constexpr std::size_t kMaxBytes = 254;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool is_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool only(std::string_view part, std::string_view extra) {
    return std::all_of(part.begin(), part.end(),
                       [&](char c) { return is_alnum(c) || extra.find(c) != std::string_view::npos; });
}

bool dot_at_an_end(std::string_view part) { return !part.empty() && (part.front() == '.' || part.back() == '.'); }

}  // namespace

wz::Status validate(std::string_view text) {
    if (text.empty()) return wz::failure("empty");
    if (std::any_of(text.begin(), text.end(), is_space)) return wz::failure("contains white space");
    if (text.size() > kMaxBytes) return wz::failure("longer than 254 bytes");
    if (std::count(text.begin(), text.end(), '@') != 1) return wz::failure("not exactly one @");
    const std::size_t at = text.find('@');
    if (at == 0 || at == text.size() - 1) return wz::failure("@ at an end");
    const std::string_view local = text.substr(0, at), domain = text.substr(at + 1);
    if (dot_at_an_end(local)) return wz::failure("local part begins or ends with a dot");
    if (!only(local, ".+-_")) return wz::failure("local part has a character outside A-Z a-z 0-9 . + - _");
    if (dot_at_an_end(domain)) return wz::failure("domain begins or ends with a dot");
    if (domain.find('.') == std::string_view::npos) return wz::failure("domain has no dot");
    if (!only(domain, ".+-")) return wz::failure("domain has a character outside A-Z a-z 0-9 . + -");
    return wz::success();
}

std::string trim(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), is_space);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), is_space).base();
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace wz::app::email
