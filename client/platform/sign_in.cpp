/*
 * Looks up a permission by exact, case-sensitive match; an empty grant list gives false.
 */
#include "client/platform/sign_in.h"

#include <algorithm>

namespace wz::platform {

bool FacebookAccessToken::has_permission(const std::string& name) const {
    return std::find(granted_permissions.begin(), granted_permissions.end(), name) != granted_permissions.end();
}

SignIn::~SignIn() = default;

}  // namespace wz::platform
