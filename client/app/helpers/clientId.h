#pragma once
// The identifier of this app build that the legacy server expects with every
// sign-in, registration and renewal. Both values come from the configuration;
// start-up installs them with the running platform.
#include <string>

namespace wz::app::clientId {

void install(std::string ios_value, std::string other_value, std::string platform);
// Empty until installed.
const std::string& getClientId();
void reset();

}  // namespace wz::app::clientId
