#pragma once
#include "client/platform/lifetime.h"

namespace wz::engine {

using Lifetime = platform::Lifetime;

}  // namespace wz::engine
