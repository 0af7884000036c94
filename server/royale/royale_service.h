#pragma once
// wyrazomat-royale's set-up: reads config/royale.json, opens the dictionary,
// the thesaurus and D/royale.db, and registers the routes on the router.
#include "common/result.h"
#include "server/core/http/router.h"
#include "server/core/http/service_main.h"

namespace wz::royale {

wz::Status setup_royale(wz::server::ServiceContext& context, wz::server::Router& router);

wz::server::ServiceDefinition royale_service();

}  // namespace wz::royale
