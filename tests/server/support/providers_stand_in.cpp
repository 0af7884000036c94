/*
 * Starts the providers program in a fresh data directory and reads its app secret from there. The
 * directory comes first because the process needs its path, and a failure of either step is
 * returned to the caller.
 */
#include "tests/server/support/providers_stand_in.h"

#include <fstream>

namespace wz::test {

wz::Result<std::unique_ptr<ProvidersStandIn>> ProvidersStandIn::start(const std::filesystem::path& binary,
                                                                      const std::filesystem::path& config_file) {
    auto dir = TestDataDir::create();
    if (!dir.ok()) return dir.error();
    auto process = ServerProcess::start(
        {.binary = binary, .config_file = config_file, .data_dir = dir.value().path(), .extra_args = {}});
    if (!process.ok()) return process.error();
    // Members are destroyed in reverse order, so the process stops before dir_ is destroyed.
    return std::unique_ptr<ProvidersStandIn>(new ProvidersStandIn(std::move(dir.value()), std::move(process.value())));
}

std::string ProvidersStandIn::facebook_app_secret() const {
    std::ifstream in(dir_.path() / "keys" / "facebook-app-secret");
    std::string secret;
    std::getline(in, secret);
    return secret;
}

}  // namespace wz::test
