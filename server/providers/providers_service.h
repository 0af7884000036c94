#pragma once
// wyrazomat-providers: the loopback stand-in for the sign-in providers
// (Facebook login and debug_token, Apple identity tokens and keys) and the
// analytics intake (/track, /engage).
#include "common/result.h"
#include "server/core/http/router.h"
#include "server/core/http/service_main.h"

namespace wz::providers {

wz::Status setup_providers(wz::server::ServiceContext& context, wz::server::Router& router);

wz::server::ServiceDefinition providers_service();

// main(): refuses a non-loopback --listen (exit 2), then runs the service.
int run_providers(int argc, char** argv);

}  // namespace wz::providers
