#pragma once
// A fixture with a SQLite file in a fresh temporary directory (TempDir), reopened at
// will, and a way to hold its committer: what the storage and store tests
// start from.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "server/core/storage/group_committer.h"
#include "server/core/storage/sqlite_database.h"
#include "tests/support/temp_dir.h"

namespace wz::test {

// Submits a write that holds the committer until `release` is set, so the
// writes submitted meanwhile go into one batch.
inline void hold_committer(wz::server::GroupCommitter& committer, const std::atomic<bool>& release) {
    committer.submit(
        [&release](wz::server::Database&) {
            while (!release) std::this_thread::yield();
            return wz::success();
        },
        [](wz::Status) {});
}

class SqliteFileTest : public ::testing::Test {
protected:
    explicit SqliteFileTest(std::string file_name = "test.db") : file_name_(std::move(file_name)) {}

    void SetUp() override { reopen(); }
    void TearDown() override { db_.reset(); }
    void reopen() {
        db_.reset();
        auto opened = wz::server::SqliteDatabase::open(dir_ / file_name_);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        db_ = std::move(opened.value());
    }

    const TempDir tmp_{"wz-sqlite"};
    const std::filesystem::path dir_ = tmp_.path();
    std::unique_ptr<wz::server::SqliteDatabase> db_;

private:
    std::string file_name_;
};

}  // namespace wz::test
