#pragma once
// A fixture over either storage engine: a SQLite file in a fresh temporary
// directory, or a fresh database in the binary's shared PostgreSQL cluster
// (postgres_cluster.h); reopened at will. Instantiate a suite with
// kBothBackends (or one of them) and BackendName.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "server/core/storage/postgres_database.h"
#include "server/core/storage/sqlite_database.h"
#include "tests/server/support/postgres_cluster.h"

namespace wz::test {

enum class Backend { sqlite, postgres };

inline const auto kBothBackends = ::testing::Values(Backend::sqlite, Backend::postgres);

struct BackendName {
    std::string operator()(const ::testing::TestParamInfo<Backend>& info) const {
        return info.param == Backend::sqlite ? "sqlite" : "postgres";
    }
};

class BackendTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::sqlite) {
            std::string pattern = (std::filesystem::temp_directory_path() / "wz-sqlite-XXXXXX").string();
            ASSERT_NE(mkdtemp(pattern.data()), nullptr);
            dir_ = pattern;
        } else {
            auto cluster = PostgresCluster::shared();
            ASSERT_TRUE(cluster.ok()) << cluster.error().message;
            auto url = cluster.value()->create_database();
            ASSERT_TRUE(url.ok()) << url.error().message;
            url_ = url.value();
        }
        reopen();
    }
    void TearDown() override {
        db_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    void reopen(std::size_t connections = 8) {
        db_.reset();
        if (GetParam() == Backend::sqlite) {
            auto opened = wz::server::SqliteDatabase::open(dir_ / "test.db", {5000, connections});
            ASSERT_TRUE(opened.ok()) << opened.error().message;
            db_ = std::move(opened.value());
        } else {
            auto opened = wz::server::PostgresDatabase::open({url_, connections});
            ASSERT_TRUE(opened.ok()) << opened.error().message;
            db_ = std::move(opened.value());
        }
    }

    std::filesystem::path dir_;  // SQLite
    std::string url_;            // PostgreSQL
    std::unique_ptr<wz::server::Database> db_;
};

}  // namespace wz::test
