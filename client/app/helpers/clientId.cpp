#include "client/app/helpers/clientId.h"

#include <utility>
#include "client/app/appServices.h"

namespace wz::app::clientId {
void install(std::string ios_value, std::string other_value, std::string platform) {
    app_services().client_id = platform == "ios" ? std::move(ios_value) : std::move(other_value);
}

const std::string& getClientId() { return app_services().client_id; }

void reset() { app_services().client_id.clear(); }

}  // namespace wz::app::clientId
