#pragma once
// Text conversion between the 8-bit encodings the Polish word sources ship in
// (ISO-8859-2 above all) and UTF-8.
#include <string>
#include <string_view>

#include "common/result.h"

namespace wz::server {

// iconv names; "ISO8859-2" as written in hunspell files works too. Error
// names both encodings when a byte cannot be converted.
wz::Result<std::string> convert_encoding(std::string_view text, const std::string& from, const std::string& to);

}  // namespace wz::server
