#pragma once
// Account kinds as the servers and the session store know them.
namespace wz::app::accountTypes {

inline constexpr int device = 1;
inline constexpr int email = 2;
inline constexpr int facebook = 3;
inline constexpr int apple = 4;

}  // namespace wz::app::accountTypes
