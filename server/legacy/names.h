#pragma once
// Display-name rules shared by registration and the name change: the server,
// not the app, decides whether a name is acceptable.
#include <string>
#include <string_view>

#include "common/result.h"

namespace wz::legacy {

inline constexpr std::size_t kMinNameLength = 3;
inline constexpr std::size_t kMaxNameLength = 30;

// The trimmed name when it is 3-30 code points of letters (any script,
// Polish included), ASCII digits, space, '_' and '-'; an error otherwise.
wz::Result<std::string> normalise_display_name(std::string_view raw);

// Names are unique without regard to letter case; this is the key compared.
std::string name_key(std::string_view name);

}  // namespace wz::legacy
