#pragma once
// The legacy game server's endpoints wired onto the shared HTTPS framework:
// accounts and sessions, Classic rounds (public and private rooms), results,
// the weekly ranking, profile and avatars.
#include "common/result.h"
#include "server/core/http/router.h"
#include "server/core/http/service_main.h"

namespace wz::legacy {

// The setup function of wyrazomat-legacy for run_service.
wz::Status setup_legacy(wz::server::ServiceContext& context, wz::server::Router& router);

}  // namespace wz::legacy
