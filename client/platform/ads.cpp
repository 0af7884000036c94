#include "client/platform/ads.h"

namespace wz::platform {

Ads::~Ads() = default;

}  // namespace wz::platform
