#pragma once
// The ids scenes are registered and opened by: folder paths of the scenes.
// A screen that only opens another includes this, not the other's header.

namespace wz::app {

inline constexpr const char* kLobbyScene = "lobby";
inline constexpr const char* kAboutScene = "about";
inline constexpr const char* kLoginScene = "login";
inline constexpr const char* kProfileScene = "profile";
inline constexpr const char* kProfileEditScene = "profileEdit";
inline constexpr const char* kProfileEditNameScene = "profileEditName";
inline constexpr const char* kShopScene = "shop";
inline constexpr const char* kSettingsScene = "settings";

namespace classic {
inline constexpr const char* kWaitScene = "classic/wait";
inline constexpr const char* kGameScene = "classic/game";
inline constexpr const char* kRankScene = "classic/rank";
}  // namespace classic

namespace royale {
inline constexpr const char* kGameScene = "royale/game";
inline constexpr const char* kRankScene = "royale/rank";
}  // namespace royale

namespace miniWord {
inline constexpr const char* kGameScene = "miniWord/game";
}  // namespace miniWord

namespace miniFour {
inline constexpr const char* kGameScene = "miniFour/game";
}  // namespace miniFour

}  // namespace wz::app
