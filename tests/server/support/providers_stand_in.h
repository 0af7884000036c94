#pragma once
// The providers stand-in (wyrazomat-providers: Facebook and Apple sign-in and
// the analytics intake) on a free loopback port, in a data directory of its
// own. ProvidersSuite shares one for all tests of a suite; a target that uses
// it defines WZ_PROVIDERS_BINARY and WZ_PROVIDERS_CONFIG.
#include <filesystem>
#include <memory>
#include <string>

#include "common/result.h"
#include "tests/server/support/server_process.h"
#include "tests/server/support/test_data_dir.h"

namespace wz::test {

class ProvidersStandIn {
public:
    static wz::Result<std::unique_ptr<ProvidersStandIn>> start(const std::filesystem::path& binary,
                                                               const std::filesystem::path& config_file);

    const TestDataDir& dir() const { return dir_; }
    ServerProcess& process() const { return *process_; }
    std::string base_url() const { return process_->base_url(); }
    // The secret of the Facebook app, from the data directory's keys.
    std::string facebook_app_secret() const;

private:
    ProvidersStandIn(TestDataDir dir, std::unique_ptr<ServerProcess> process)
        : dir_(std::move(dir)), process_(std::move(process)) {}

    TestDataDir dir_;
    std::unique_ptr<ServerProcess> process_;
};

}  // namespace wz::test

#if defined(WZ_PROVIDERS_BINARY) && defined(WZ_PROVIDERS_CONFIG)
#include <gtest/gtest.h>

namespace wz::test {

// One stand-in for the whole suite: starting it costs more than most tests.
class ProvidersSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto made = ProvidersStandIn::start(WZ_PROVIDERS_BINARY, WZ_PROVIDERS_CONFIG);
        ASSERT_TRUE(made.ok()) << made.error().message;
        stand_in_ = std::move(made.value());
    }
    static void TearDownTestSuite() { stand_in_.reset(); }
    void SetUp() override { ASSERT_NE(stand_in_, nullptr) << "the providers stand-in did not start"; }

    static ProvidersStandIn& stand_in() { return *stand_in_; }

private:
    inline static std::unique_ptr<ProvidersStandIn> stand_in_;
};

}  // namespace wz::test
#endif
