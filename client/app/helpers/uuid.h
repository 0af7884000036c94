#pragma once
// Device identifiers: random version-4 UUIDs in lower-case hex.
#include <string>

namespace wz::app::uuid {

// Draws from the operating system's CSPRNG; the identifier is a credential of
// the device account, so a predictable generator would let others sign in.
std::string create();

}  // namespace wz::app::uuid
