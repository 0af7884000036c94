/*
 * Runs the storage code against real SQLite files and a real PostgreSQL server, and against two
 * small Database classes made to fail or wait on demand. The tests begin with single statements
 * and transactions, then go through GroupCommitter, which runs writes from many threads together
 * in one transaction and answers each by its callback. An answer of success must mean that the
 * write is committed and synced, and a failing write must not harm its neighbours. Cases with a
 * held committer queue all their writes before releasing it, so that these fall into one batch.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <thread>

#include "server/core/storage/group_committer.h"
#include "server/core/storage/migrations.h"
#include "server/core/storage/postgres_database.h"
#include "server/core/storage/sqlite_database.h"
#include "server/core/storage/write_probe.h"
#include "tests/server/support/backend_test.h"
#include "tests/server/support/sqlite_file_test.h"

using namespace wz::server;
namespace fs = std::filesystem;

namespace {

// The answers table over a fixture of a SQLite file or of either backend.
template <typename Fixture>
class AnswersTableTest : public Fixture {
protected:
    // The base opens db_ and must run first. A fatal failure there leaves only the base's own
    // function, so it has to be asked for here before db_ is used.
    void SetUp() override {
        Fixture::SetUp();
        if (this->HasFatalFailure()) return;
        ASSERT_TRUE(this->db_->execute_script("CREATE TABLE IF NOT EXISTS answers ("
                                              " round INTEGER NOT NULL, player TEXT NOT NULL, words TEXT,"
                                              " score REAL, PRIMARY KEY (round, player));")
                        .ok());
    }
    // ASSERT cannot be used in a function that returns a value, so a failed query is noted with
    // EXPECT and gives -1, which no expected count equals.
    std::int64_t count() {
        auto rows = this->db_->query("SELECT COUNT(*) AS n FROM answers");
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? rows->front().get_int("n") : -1;
    }
    // Static, so that a write running later on the committer's thread needs no pointer to the
    // fixture. The caller passes the database, and inside a transaction that must be the handle
    // given to the body.
    static wz::Status insert(Database& db, std::int64_t round, const std::string& player) {
        return db.execute("INSERT INTO answers (round, player, words) VALUES (?, ?, ?)", {round, player, "KOT"});
    }
};

// What holds for every engine.
using StorageTest = AnswersTableTest<wz::test::SqliteFileTest>;
using BothStorageTest = AnswersTableTest<wz::test::BackendTest>;
// Each TEST_P of this suite runs once for each backend, so its SQL has to be valid for both.
INSTANTIATE_TEST_SUITE_P(Backends, BothStorageTest, wz::test::kBothBackends, wz::test::BackendName());

TEST_P(BothStorageTest, ValuesRoundTripAsBoundParameters) {
    // A value that would break naive SQL building travels as data.
    const std::string hostile = "x'); DROP TABLE answers; --";
    ASSERT_TRUE(db_->execute("INSERT INTO answers VALUES (?, ?, ?, ?)", {std::int64_t{1}, hostile, nullptr, 2.5}).ok());
    // An integer goes into the REAL column here, and get_int() must give the same 3 back below.
    ASSERT_TRUE(db_->execute("INSERT INTO answers VALUES (?, ?, ?, ?)", {std::int64_t{2}, "żółw", "ĄĘ", std::int64_t{3}}).ok());
    auto rows = db_->query("SELECT round, player, words, score FROM answers WHERE round >= ? ORDER BY round",
                           {std::int64_t{1}});
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].get_string("player"), hostile);
    EXPECT_TRUE((*rows)[0].is_null("words"));
    EXPECT_EQ((*rows)[0].get_optional_string("words"), std::nullopt);
    EXPECT_DOUBLE_EQ((*rows)[0].get_double("score"), 2.5);
    EXPECT_EQ((*rows)[1].get_string("player"), "żółw");
    EXPECT_EQ((*rows)[1].get_int("score"), 3);
    EXPECT_EQ(rows->columns(), (std::vector<std::string>{"round", "player", "words", "score"}));
    // Wrong use of a row throws, unlike a failing statement, which comes back as an error value. A
    // misspelt name or an unexpected NULL is a mistake in the calling code.
    EXPECT_THROW((*rows)[0].get_int("rounds"), std::logic_error) << "a misspelt column never reads another";
    EXPECT_THROW((*rows)[0].get_string("words"), std::logic_error) << "NULL needs the optional form";
}

TEST_P(BothStorageTest, ErrorsAreValues) {
    EXPECT_FALSE(db_->execute("INSERT INTO nowhere VALUES (1)").ok());
    EXPECT_FALSE(db_->query("SELECT * FROM answers WHERE round = ?", {}).ok()) << "missing parameter";
    EXPECT_FALSE(db_->query("SELECT 1; SELECT 2").ok()) << "one statement per call";
    ASSERT_TRUE(insert(*db_, 1, "a").ok());
    auto duplicate = insert(*db_, 1, "a");
    ASSERT_FALSE(duplicate.ok());
    std::string message = duplicate.error().message;
    // The engines write the word in different case, so the message is lowered before the search.
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which bytes of UTF-8 text can be.
    for (char& c : message) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(message.find("unique"), std::string::npos) << duplicate.error().message;
}

TEST_P(BothStorageTest, RepeatedInsertIsANoOpWithPortableSql) {
    const char* sql = "INSERT INTO answers (round, player, words) VALUES (?, ?, ?) ON CONFLICT DO NOTHING";
    // execute_changes() gives the number of rows changed: 1 for the first insert, 0 for the
    // conflict, which is a success and leaves KOT in place.
    auto first = db_->execute_changes(sql, {std::int64_t{7}, "p", "KOT"});
    auto second = db_->execute_changes(sql, {std::int64_t{7}, "p", "PIES"});
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*second, 0);
    EXPECT_EQ(db_->query("SELECT words FROM answers")->front().get_string("words"), "KOT");
}

TEST_P(BothStorageTest, WriteProbeCommitsAChangeEveryTime) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(probe_write(*db_).ok()) << "probe " << i;
    // Reading through a new connection shows that the probes were committed. There is one row
    // whose counter went up three times, so probing does not make the table grow.
    reopen();
    auto rows = db_->query("SELECT writes FROM storage_probe");
    ASSERT_TRUE(rows.ok()) << rows.error().message;
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().get_int("writes"), 3);
}

TEST_P(BothStorageTest, TransactionsCommitRollBackAndNest) {
    // A body that returns a failure has its insert rolled back, and the failure is passed on to
    // the caller.
    auto failed = db_->transaction([](Database& tx) {
        (void)insert(tx, 1, "a");
        return wz::Status(wz::failure("changed my mind"));
    });
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(count(), 0);

    // An exception does not leave transaction(): it is caught, the work is rolled back and a
    // failed status comes back. The return type is written out because a body that only throws
    // would be taken to return void.
    auto thrown = db_->transaction([](Database& tx) -> wz::Status {
        (void)insert(tx, 1, "a");
        throw std::runtime_error("boom");
    });
    EXPECT_FALSE(thrown.ok());
    EXPECT_EQ(count(), 0);

    auto nested = db_->transaction([](Database& tx) {
        EXPECT_TRUE(insert(tx, 1, "kept").ok());
        // The nested call works as a savepoint. Its failure undoes only its own insert and is
        // handed to the outer body, which is free to go on and commit.
        auto inner = tx.transaction([](Database& t) {
            (void)insert(t, 2, "undone");
            return wz::Status(wz::failure("inner fails"));
        });
        EXPECT_FALSE(inner.ok());
        return wz::success();
    });
    ASSERT_TRUE(nested.ok()) << nested.error().message;
    auto rows = db_->query("SELECT player FROM answers");
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().get_string("player"), "kept");
}

TEST_P(BothStorageTest, GroupCommitterAcknowledgesEveryConcurrentWriteDurably) {
    constexpr int kThreads = 16, kPerThread = 250;
    std::atomic<int> acknowledged{0}, failed{0}, seen_before_ack{0};
    {
        // The inner scope ends the committer before reopen() replaces the database it refers to.
        GroupCommitter committer(*db_);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPerThread; ++i) {
                    std::string player = "p" + std::to_string(t) + "-" + std::to_string(i);
                    // Shared with the callback, because most turns of the loop do not wait and
                    // their local variables are gone before the answer comes.
                    auto done = std::make_shared<std::atomic<bool>>(false);
                    // The write runs later on another thread, so the player name is captured by
                    // value.
                    committer.submit([player](Database& tx) { return insert(tx, 1, player); },
                                     [&, player, done](wz::Status s) {
                                         if (!s.ok()) ++failed;
                                         // Acknowledged means committed: another connection sees it.
                                         auto r = db_->query("SELECT 1 AS x FROM answers WHERE player = ?", {player});
                                         // Counted inside the callback, so the row must be visible
                                         // to an ordinary query by the time the write is answered,
                                         // not merely some time later.
                                         if (r.ok() && r->size() == 1) ++seen_before_ack;
                                         ++acknowledged;
                                         *done = true;
                                     });
                    // Some posters wait for their answer, like a client would.
                    if (i % 50 == 0)
                        while (!*done) std::this_thread::yield();
                }
            });
        }
        for (auto& th : threads) th.join();
        // Returns only when every queued write has been answered, so the counters are final
        // afterwards.
        committer.stop();
        // A batch for every write would give 4000; fewer means that some batches held several
        // writes.
        EXPECT_LT(committer.stats().batches, static_cast<std::uint64_t>(kThreads * kPerThread)) << "writes were grouped";
    }
    EXPECT_EQ(acknowledged, kThreads * kPerThread);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(seen_before_ack, kThreads * kPerThread);
    reopen();
    EXPECT_EQ(count(), kThreads * kPerThread);
}

TEST_P(BothStorageTest, FailingWriteRollsBackAloneAndOthersCommit) {
    ASSERT_TRUE(insert(*db_, 1, "taken").ok());
    std::vector<std::pair<std::string, bool>> results;
    std::mutex mutex;
    {
        GroupCommitter committer(*db_);
        // Hold the committer in its first batch so the next writes group together.
        std::atomic<bool> release{false};
        // Until release is set the committer is kept busy by this first write, and what is
        // submitted meanwhile waits in the queue.
        wz::test::hold_committer(committer, release);
        // Makes a callback that keeps its own copy of the name. The lock is needed because
        // callbacks run on a thread of the committer.
        auto record = [&](std::string name) {
            return [&, name](wz::Status s) {
                std::lock_guard lock(mutex);
                results.emplace_back(name, s.ok());
            };
        };
        committer.submit([](Database& tx) { return insert(tx, 2, "before"); }, record("before"));
        committer.submit([](Database& tx) {
            // Changes something, then fails: its savepoint must undo the change.
            (void)insert(tx, 3, "half-done");
            return insert(tx, 1, "taken");
        }, record("duplicate"));
        // An exception from a write must fail that write alone and not end the committer's thread.
        committer.submit([](Database&) -> wz::Status { throw std::runtime_error("bug in a write"); }, record("throws"));
        committer.submit([](Database& tx) { return insert(tx, 4, "after"); }, record("after"));
        release = true;
        committer.stop();
        // The duplicate and the throwing write. A failed write does not make its batch a failed
        // commit.
        EXPECT_EQ(committer.stats().failed_writes, 2u);

        // A plain bool is enough: after stop() there is no thread left to answer, so the callback
        // runs inside submit().
        bool refused = false;
        committer.submit([](Database& tx) { return insert(tx, 5, "late"); }, [&](wz::Status s) { refused = !s.ok(); });
        EXPECT_TRUE(refused) << "a stopped committer refuses at once";
    }
    // The answers come in the order of submission, failures included.
    EXPECT_EQ(results, (std::vector<std::pair<std::string, bool>>{
                           {"before", true}, {"duplicate", false}, {"throws", false}, {"after", true}}));
    reopen();
    auto rows = db_->query("SELECT player FROM answers ORDER BY round");
    ASSERT_TRUE(rows.ok());
    std::vector<std::string> players;
    for (const auto& r : *rows) players.push_back(r.get_string("player"));
    // Rounds 1, 2 and 4. The half-done row of round 3 was undone with its write, and the late one
    // of round 5 never ran.
    EXPECT_EQ(players, (std::vector<std::string>{"taken", "before", "after"}));
}

// Entries of the batched kinds below: their names go in as rows.
struct Tagged {
    std::string name;
    // Makes write_tagged() refuse this entry without touching the database.
    bool fails = false;
    // Points to the test's own list, the same for every entry. It is filled on the committer's
    // thread and read by the test only after stop().
    std::vector<std::string>* calls;
};

// The round comes from the first and last character: a1 gives 97 * 10 + 49 = 1019. The name is
// part of the primary key as well, so different names cannot collide whatever their rounds.
wz::Status insert_named(Database& db, const std::string& name) {
    return db.execute("INSERT INTO answers (round, player, words) VALUES (?, ?, ?)",
                      {std::int64_t{static_cast<unsigned char>(name[0])} * 10 + name.back(), name, "KOT"});
}

// A write for many entries at once. results runs parallel to entries, and each slot decides the
// answer to one submitter, so a refused entry does not fail the others. One string is noted per
// call, which makes the number of calls visible too.
void write_tagged(Database& tx, std::vector<Tagged>& entries, std::vector<wz::Status>& results) {
    std::string call = "tagged:";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        call += " " + entries[i].name;
        results[i] = entries[i].fails ? wz::Status(wz::failure("refused")) : insert_named(tx, entries[i].name);
    }
    entries.front().calls->push_back(call);
}

// Inserts all its rows and only then throws, so a correct rollback has something to undo.
void write_then_throw(Database& tx, std::vector<Tagged>& entries, std::vector<wz::Status>&) {
    entries.front().calls->push_back("throwing: " + entries.front().name);
    for (const auto& e : entries) (void)insert_named(tx, e.name);
    throw std::runtime_error("bug in a batched write");
}

// What only PostgreSQL does: transactions run again after a conflict or a
// dropped connection, schema versions per schema name.
class PostgresStorageTest : public BothStorageTest {
protected:
    // Fails its first `times` calls with SQLSTATE `code`; a sequence counts
    // them, since a rollback cannot take its steps back.
    void make_failing_function() {
        // nextval() is not undone by a rollback. The function can therefore fail the first runs of
        // a transaction and succeed in a later one, which a counter in a table could not do.
        ASSERT_TRUE(db_->execute_script(
                           "CREATE SEQUENCE calls;"
                           "CREATE FUNCTION fail_first(times bigint, code text) RETURNS bigint AS $$ BEGIN "
                           "IF nextval('calls') <= times THEN RAISE EXCEPTION 'forced' USING ERRCODE = code; END IF; "
                           "RETURN 1; END $$ LANGUAGE plpgsql")
                        .ok());
    }
    // Names the server process behind a connection, so two calls show whether the connection was
    // replaced. 0 stands for a failed query and is no real pid.
    std::int64_t backend_pid(Database& db) {
        auto rows = db.query("SELECT pg_backend_pid() AS pid");
        EXPECT_TRUE(rows.ok()) << rows.error().message;
        return rows.ok() ? rows->front().get_int("pid") : 0;
    }
    // Ends a connection from outside, as a restart or an administrator would.
    void terminate(std::int64_t pid) {
        // A separate connection, since the one to be ended may be the only one the tested database
        // has.
        auto admin = PostgresDatabase::open({url_, 1});
        ASSERT_TRUE(admin.ok()) << admin.error().message;
        // With a timeout in milliseconds the server waits for the process to end and answers true
        // only then, so the connection is really gone when this returns.
        auto done = admin.value()->query("SELECT pg_terminate_backend(CAST(? AS integer), 5000) AS done", {pid});
        ASSERT_TRUE(done.ok()) << done.error().message;
        ASSERT_EQ(done->front().get_int("done"), 1);
    }
};
INSTANTIATE_TEST_SUITE_P(Backends, PostgresStorageTest, ::testing::Values(wz::test::Backend::postgres),
                         wz::test::BackendName());

TEST_P(PostgresStorageTest, ConflictsRerunTheWholeTransactionABoundedNumberOfTimes) {
    make_failing_function();
    // failures is how many calls of fail_first() fail, and runs is how often the body must be
    // called in all: two failures need three runs.
    struct Case {
        std::int64_t failures;
        const char* code;
        bool swallowed;  // the body goes on as if the failure had not happened
        int runs;
        bool committed;
    };
    // 40001 is a serialization failure and 40P01 a deadlock, which may go away on a rerun. 23505
    // is a unique violation, which would only happen again, so it gets one run. With 100 failures
    // the fourth run is the last.
    for (const Case& c : {Case{1, "40001", false, 2, true}, Case{2, "40P01", false, 3, true},
                          Case{1, "40001", true, 2, true}, Case{100, "40001", false, 4, false},
                          Case{1, "23505", false, 1, false}}) {
        // Restarting the sequence makes fail_first() count from 1 again for each case.
        ASSERT_TRUE(db_->execute_script("ALTER SEQUENCE calls RESTART; DELETE FROM answers").ok());
        int runs = 0;
        auto done = db_->transaction([&](Database& tx) -> wz::Status {
            ++runs;
            // The round is the number of the run, so a row left over from an earlier run would not
            // collide but show up as a second row.
            if (auto s = insert(tx, runs, "p"); !s.ok()) return s;
            auto failed = tx.query("SELECT fail_first(?, ?) AS one", {c.failures, std::string(c.code)});
            // With swallowed set the body claims success after the failed query. The rerun must
            // still come, so it has to depend on the error the transaction saw and not on what the
            // body returns.
            return c.swallowed || failed.ok() ? wz::success() : wz::Status(failed.error());
        });
        std::string what = std::string(c.code) + " x" + std::to_string(c.failures);
        EXPECT_EQ(done.ok(), c.committed) << what;
        EXPECT_EQ(runs, c.runs) << what;
        EXPECT_EQ(count(), c.committed ? 1 : 0) << what << ": only the last run's insert is kept";
    }
}

TEST_P(PostgresStorageTest, ABodyThatSwallowsAnotherFailureIsNotReportedCommitted) {
    ASSERT_TRUE(insert(*db_, 1, "taken").ok());
    auto done = db_->transaction([](Database& tx) {
        EXPECT_TRUE(insert(tx, 2, "new").ok());
        (void)insert(tx, 1, "taken");  // aborts the transaction
        return wz::success();
    });
    // PostgreSQL turns the commit of an aborted transaction into a rollback. Success here would
    // tell the caller that the new row is stored when it is not.
    EXPECT_FALSE(done.ok());
    EXPECT_EQ(count(), 1);
}

TEST_P(PostgresStorageTest, ADroppedConnectionIsReplacedAndItsTransactionRerun) {
    // With a single connection in the pool, the second pid can differ from the first only because
    // the connection was replaced.
    reopen(1);
    const std::int64_t first = backend_pid(*db_);
    terminate(first);
    // The first statement after the cut must succeed, without an error that the caller would have
    // to handle.
    const std::int64_t second = backend_pid(*db_);
    EXPECT_NE(second, 0);
    EXPECT_NE(second, first) << "the pool replaced the dead connection";

    int runs = 0;
    auto done = db_->transaction([&](Database& tx) -> wz::Status {
        ++runs;
        if (auto s = insert(tx, runs, "p"); !s.ok()) return s;
        // Ends the transaction's own connection between its two inserts, in the first run only.
        // The next insert finds it dead, and the body starts again on a new one.
        if (runs == 1) terminate(backend_pid(tx));
        return insert(tx, 100 + runs, "q");
    });
    ASSERT_TRUE(done.ok()) << done.error().message;
    EXPECT_EQ(runs, 2);
    // The second run wrote rounds 2 and 102. Rows of the first run would be rounds 1 and 101.
    EXPECT_EQ(count(), 2) << "the second run's two rows, none of the first";
}

TEST_P(PostgresStorageTest, AnOutageFailsStorageWorkUntilTheServerIsBack) {
    // The cluster is shared with other tests, so the server has to be started again. The checks
    // made during the outage are EXPECT for that reason: an ASSERT would leave before
    // start_server().
    auto cluster = wz::test::PostgresCluster::shared();
    ASSERT_TRUE(cluster.ok());
    ASSERT_TRUE(insert(*db_, 1, "before").ok());
    ASSERT_TRUE(cluster.value()->stop_server().ok());
    EXPECT_FALSE(insert(*db_, 2, "during").ok()) << "fails (the caller answers 503), after a few attempts";
    EXPECT_FALSE(db_->transaction([](Database& tx) { return insert(tx, 3, "during"); }).ok());
    ASSERT_TRUE(cluster.value()->start_server().ok());
    ASSERT_TRUE(insert(*db_, 4, "after").ok()) << "the same database object recovers";
    EXPECT_EQ(count(), 2);
}

TEST_P(PostgresStorageTest, SchemaVersionsAreKeptPerSchemaName) {
    // Both lists start at version 1 in the same database, so one common version number would make
    // the second list look already applied.
    const Migration notes{1, "notes", {"CREATE TABLE IF NOT EXISTS notes (id BIGINT PRIMARY KEY)"}};
    const Migration tags{1, "tags", {"CREATE TABLE IF NOT EXISTS tags (id BIGINT PRIMARY KEY)"}};
    // Has no IF NOT EXISTS, so if the second start ran it again it would fail on the existing
    // column.
    const Migration more_tags{2, "tag names", {"ALTER TABLE tags ADD COLUMN name TEXT"}};
    ASSERT_TRUE(migrate(*db_, "notes schema", {notes}).ok());
    auto both = migrate(*db_, "tags schema", {tags, more_tags});
    ASSERT_TRUE(both.ok()) << both.error().message;
    EXPECT_EQ(db_->schema_version("notes schema").value(), 1);
    EXPECT_EQ(db_->schema_version("tags schema").value(), 2);
    EXPECT_EQ(db_->schema_version("another schema").value(), 0);
    ASSERT_TRUE(migrate(*db_, "tags schema", {tags, more_tags}).ok()) << "a second start changes nothing";

    // No PostgreSQL database predates versions: tables without one are not taken as version 1.
    ASSERT_TRUE(db_->execute_script("CREATE TABLE words (id BIGINT PRIMARY KEY)").ok());
    const Migration words{1, "words", {"CREATE TABLE IF NOT EXISTS words (id BIGINT PRIMARY KEY)",
                                       "CREATE INDEX IF NOT EXISTS words_id ON words (id)"}};
    // The table is there and the index is not, as in an adopted SQLite file, but here this must be
    // an error and not an upgrade.
    auto refused = migrate(*db_, "words schema", {words});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().message.find("table words differs"), std::string::npos) << refused.error().message;
    EXPECT_EQ(db_->schema_version("words schema").value(), 0);
    // to_regclass() gives NULL for a name that does not exist. The refusal has to undo the index
    // too, had it been made before the comparison.
    EXPECT_FALSE(db_->query("SELECT to_regclass('words_id') IS NULL AS gone").value().front().get_int("gone") == 0);
}

TEST_P(PostgresStorageTest, InstancesStartingTogetherMigrateOnce) {
    // The insert cannot run twice, since the key 1 would be taken. Four starts without a failure
    // and a single row mean that one did the work and the others found it done.
    const Migration notes{1, "notes", {"CREATE TABLE IF NOT EXISTS notes (id BIGINT PRIMARY KEY)",
                                       "INSERT INTO notes (id) VALUES (1)"}};
    std::vector<std::thread> starts;
    std::atomic<int> failed{0};
    for (int i = 0; i < 4; ++i) {
        starts.emplace_back([&] {
            // Each thread opens its own database, like separate server processes, so nothing in
            // this program's memory can put them in order.
            auto db = PostgresDatabase::open({url_, 1});
            if (!db.ok() || !migrate(*db.value(), "notes schema", {notes}).ok()) ++failed;
        });
    }
    for (auto& t : starts) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(db_->query("SELECT COUNT(*) AS n FROM notes").value().front().get_int("n"), 1);
}

TEST_P(PostgresStorageTest, ALockByNameHoldsTheOtherTransactionUntilCommit) {
    auto other = PostgresDatabase::open({url_, 1});
    ASSERT_TRUE(other.ok()) << other.error().message;
    std::atomic<bool> second_locked{false};
    // Declared outside the transaction, because this thread can finish only after the first
    // transaction commits. Joining it inside the body would block for good.
    std::thread second;
    auto first = db_->transaction([&](Database& tx) -> wz::Status {
        if (auto s = tx.lock_until_commit("answers 7 room"); !s.ok()) return s;
        // Started only once the first transaction has the lock, so it is certain which of the two
        // must wait.
        second = std::thread([&] {
            auto s = other.value()->transaction([&](Database& tx2) {
                auto locked = tx2.lock_until_commit("answers 7 room");
                second_locked = locked.ok();
                return locked;
            });
            EXPECT_TRUE(s.ok()) << s.error().message;
        });
        // Until the second one is seen waiting for the lock, on the server's own view.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waits for the server to list an advisory lock that is not granted, which proves that the
        // second transaction is blocked and not just slow to start. After 20 s the body fails,
        // which ends the transaction, frees the lock and lets the join below finish.
        for (;;) {
            if (std::chrono::steady_clock::now() > give_up) return wz::Status(wz::failure("the second transaction never waited"));
            auto waiting = tx.query("SELECT COUNT(*) AS n FROM pg_locks WHERE locktype = 'advisory' AND NOT granted");
            if (!waiting.ok()) return wz::Status(waiting.error());
            if (waiting->front().get_int("n") == 1) break;
            std::this_thread::yield();
        }
        EXPECT_FALSE(second_locked) << "the second transaction took the lock the first one holds";
        // Another name is free meanwhile.
        auto free = PostgresDatabase::open({url_, 1});
        // If all names shared one lock, this would wait for the transaction it is called from.
        EXPECT_TRUE(free.ok() && free.value()->transaction([](Database& tx3) {
            return tx3.lock_until_commit("answers 8 room");
        }).ok());
        return wz::success();
    });
    // The body may have returned before it started the thread, and joining an empty one would
    // throw.
    if (second.joinable()) second.join();
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_TRUE(second_locked);
}

TEST_F(StorageTest, BatchedKindsGetAllTheirEntriesInOneCall) {
    // Only results gets six elements; calls starts empty.
    std::vector<std::string> calls, results(6);
    {
        GroupCommitter committer(*db_);
        std::atomic<bool> release{false};
        wz::test::hold_committer(committer, release);
        // Each callback writes its own slot, so the answers need no lock, and they are read after
        // stop().
        auto record = [&](std::size_t i) { return [&, i](wz::Status s) { results[i] = s.ok() ? "ok" : s.error().message; }; };
        committer.submit([](Database& tx) { return insert_named(tx, "plain1"); }, record(0));
        // The three entries given with write_tagged are one kind and are gathered into a single
        // call, although other writes were submitted between them.
        committer.submit(&write_tagged, Tagged{"a1", false, &calls}, record(1));
        committer.submit(&write_then_throw, Tagged{"b1", false, &calls}, record(2));
        committer.submit(&write_tagged, Tagged{"a2", true, &calls}, record(3));
        committer.submit([](Database& tx) { return insert_named(tx, "plain2"); }, record(4));
        committer.submit(&write_tagged, Tagged{"a3", false, &calls}, record(5));
        release = true;
        committer.stop();
        // a2, refused through its own result, and b1, failed by the exception of its whole kind.
        EXPECT_EQ(committer.stats().failed_writes, 2u);
    }
    // a2 and a3 moved forward to a1 and so ran before b1. Writes of different kinds in a batch
    // must not depend on the order of submission.
    EXPECT_EQ(calls, (std::vector<std::string>{"tagged: a1 a2 a3", "throwing: b1"}));
    EXPECT_EQ(results[0], "ok");
    EXPECT_EQ(results[1], "ok");
    EXPECT_NE(results[2].find("bug in a batched write"), std::string::npos) << results[2];
    EXPECT_EQ(results[3], "refused");
    EXPECT_EQ(results[4], "ok");
    EXPECT_EQ(results[5], "ok");
    // In the order they ran: a kind at its first entry's place; the throw undid its row.
    auto rows = db_->query("SELECT player FROM answers ORDER BY rowid");
    ASSERT_TRUE(rows.ok());
    std::vector<std::string> players;
    for (const auto& r : *rows) players.push_back(r.get_string("player"));
    // rowid is SQLite's own column and grows with each insert here, so it gives the real order of
    // the writes. a2 was never inserted, and b1 was inserted and undone.
    EXPECT_EQ(players, (std::vector<std::string>{"plain1", "a1", "a3", "plain2"}));
}

TEST_P(PostgresStorageTest, ABatchThatLosesAConflictIsRerunWhole) {
    make_failing_function();
    std::vector<std::string> calls, results(3);
    {
        GroupCommitter committer(*db_);
        std::atomic<bool> release{false};
        wz::test::hold_committer(committer, release);
        auto record = [&](std::size_t i) { return [&, i](wz::Status s) { results[i] = s.ok() ? "ok" : s.error().message; }; };
        committer.submit(&write_tagged, Tagged{"a1", false, &calls}, record(0));
        committer.submit([](Database& tx) -> wz::Status {
            if (auto s = insert_named(tx, "plain1"); !s.ok()) return s;
            // Fails once for the whole test, since the sequence keeps its step through the
            // rollback. The second run of the batch goes through.
            auto failed = tx.query("SELECT fail_first(1, '40001') AS one");
            return failed.ok() ? wz::success() : wz::Status(failed.error());
        }, record(1));
        committer.submit(&write_tagged, Tagged{"a2", false, &calls}, record(2));
        release = true;
        committer.stop();
    }
    EXPECT_EQ(results, (std::vector<std::string>{"ok", "ok", "ok"})) << "the conflict cost a rerun, not the writes";
    // The list lives in memory and is not rolled back, so both runs show. The entries must
    // therefore be kept until the commit, as the second call needs them unchanged.
    EXPECT_EQ(calls, (std::vector<std::string>{"tagged: a1 a2", "tagged: a1 a2"})) << "the rerun had every entry again";
    auto rows = db_->query("SELECT player FROM answers ORDER BY player");
    ASSERT_TRUE(rows.ok());
    std::vector<std::string> players;
    for (const auto& r : *rows) players.push_back(r.get_string("player"));
    EXPECT_EQ(players, (std::vector<std::string>{"a1", "a2", "plain1"}));
}

// The real database whose sync_commits() waits for the test's go and whose
// steps are logged, so a test sees what overlaps what.
class GatedSyncDatabase final : public Database {
public:
    // Keeps only a reference, so the real database must outlive this one.
    explicit GatedSyncDatabase(Database& real) : real_(real) {}

    wz::Result<Rows> query(std::string_view sql, const std::vector<Value>& params) override {
        return real_.query(sql, params);
    }
    wz::Status execute(std::string_view sql, const std::vector<Value>& params) override {
        return real_.execute(sql, params);
    }
    wz::Result<std::int64_t> execute_changes(std::string_view sql, const std::vector<Value>& params) override {
        return real_.execute_changes(sql, params);
    }
    wz::Status execute_script(std::string_view sql) override { return real_.execute_script(sql); }
    wz::Status transaction(std::function<wz::Status(Database&)> body) override { return real_.transaction(body); }
    wz::Result<int> schema_version(std::string_view s) override { return real_.schema_version(s); }
    wz::Status set_schema_version(std::string_view s, int v) override { return real_.set_schema_version(s, v); }
    wz::Result<SchemaComparison> compare_schema(const std::vector<std::string_view>& s) override {
        return real_.compare_schema(s);
    }
    // The event is noted after the real call has returned, so a test that has seen it can already
    // read the rows.
    wz::Status transaction_unsynced(std::function<wz::Status(Database&)> body) override {
        auto done = real_.transaction_unsynced(body);
        note("committed");
        return done;
    }
    wz::Status sync_commits() override {
        // note() takes the mutex itself, so it has to be called before the lock below; the mutex
        // cannot be taken twice by one thread.
        note("sync");
        std::unique_lock lock(mutex_);
        // Blocks the committer's sync until a test allows one. Each sync uses up one permission,
        // so a test that allows too few would hang in stop().
        changed_.wait(lock, [&] { return syncs_allowed_ > 0; });
        --syncs_allowed_;
        // Pushed directly and not through note(), because the lock is already held here.
        events_.push_back(fail_syncs_ ? "sync failed" : "synced");
        changed_.notify_all();
        return fail_syncs_ ? wz::Status(wz::failure("EIO")) : real_.sync_commits();
    }

    void note(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    // Permissions add up and may be given before the sync that uses them. The fail flag holds for
    // every later sync until the next call sets it again.
    void allow_syncs(int n, bool fail = false) {
        std::lock_guard lock(mutex_);
        syncs_allowed_ += n;
        fail_syncs_ = fail;
        changed_.notify_all();
    }
    // Counts all events since the start, not new ones, so an event that came before the call is
    // not missed.
    void wait_for_events(std::size_t n) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return events_.size() >= n; });
    }
    // Gives a copy, as the committer's threads may add to the list while the test compares it.
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    Database& real_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    int syncs_allowed_ = 0;
    bool fail_syncs_ = false;
};

TEST_F(StorageTest, NextBatchCommitsWhileThePreviousSyncsAndAcksWaitForTheirSync) {
    GatedSyncDatabase gated(*db_);
    GroupCommitter committer(gated);
    committer.submit([](Database& tx) { return insert(tx, 1, "first"); }, [&](wz::Status s) {
        gated.note(s.ok() ? "ack first" : "failed first");
    });
    gated.wait_for_events(2);  // committed, and its sync has begun
    committer.submit([](Database& tx) { return insert(tx, 2, "second"); }, [&](wz::Status s) {
        gated.note(s.ok() ? "ack second" : "failed second");
    });
    // The first sync is still blocked, so a third event can only come from the second batch. If
    // commits waited for syncs, the test would stay here.
    gated.wait_for_events(3);
    EXPECT_EQ(gated.events(), (std::vector<std::string>{"committed", "sync", "committed"}))
        << "the second batch committed while the first one's sync ran, and nobody was answered";
    // Read through the real database, past the gate.
    EXPECT_EQ(count(), 2) << "both are committed, neither is acknowledged yet";
    gated.allow_syncs(2);
    committer.stop();
    // Each answer follows its own sync, and the second sync begins only after the first batch was
    // answered.
    EXPECT_EQ(gated.events(), (std::vector<std::string>{"committed", "sync", "committed", "synced", "ack first",
                                                        "sync", "synced", "ack second"}));
}

TEST_F(StorageTest, AFailedSyncFailsItsBatchAndEveryWriteAfterIt) {
    GatedSyncDatabase gated(*db_);
    GroupCommitter committer(gated);
    std::vector<std::string> outcomes;
    std::mutex mutex;
    // Both batches report here, so one list shows what each of them was told.
    auto record = [&](wz::Status s) {
        std::lock_guard lock(mutex);
        outcomes.push_back(s.ok() ? "ok" : s.error().message);
    };
    committer.submit([](Database& tx) { return insert(tx, 1, "lost"); }, record);
    gated.wait_for_events(2);
    // Committed on top of a batch whose sync is about to fail.
    committer.submit([](Database& tx) { return insert(tx, 2, "after"); }, record);
    gated.wait_for_events(3);
    // One permission is enough: if the second batch tried a sync of its own, stop() would wait for
    // it for ever.
    gated.allow_syncs(1, true);
    gated.wait_for_events(4);
    committer.stop();
    ASSERT_EQ(outcomes.size(), 2u);
    // The second write is in a commit built on top of one that may not be on disk, so it gets the
    // same error and not an answer of its own.
    for (const auto& o : outcomes) EXPECT_NE(o.find("storage commit failed: cannot sync to disk (EIO)"), std::string::npos) << o;
    // They are committed, sync, committed and sync failed.
    EXPECT_EQ(gated.events().size(), 4u) << "no second sync was tried";
    EXPECT_EQ(committer.stats().failed_commits, 2u);
}

TEST_F(StorageTest, AfterAFailedSyncNewWritesAreRefused) {
    GatedSyncDatabase gated(*db_);
    GroupCommitter committer(gated);
    // Allowed in advance, so the sync fails as soon as it is reached and nothing has to be waited
    // for at the gate.
    gated.allow_syncs(1, true);
    std::atomic<bool> answered{false};
    committer.submit([](Database& tx) { return insert(tx, 1, "lost"); }, [&](wz::Status) { answered = true; });
    while (!answered) std::this_thread::yield();
    std::string refusal;
    // The failure must be remembered before the first write is answered, because this one is
    // submitted straight after. It is refused inside submit(), so the text can be read on the next
    // line.
    committer.submit([](Database& tx) { return insert(tx, 2, "late"); },
                     [&](wz::Status s) { refusal = s.ok() ? "ok" : s.error().message; });
    EXPECT_NE(refusal.find("restart the server"), std::string::npos) << refusal;
}

TEST_F(StorageTest, PipelinedCommitsSurviveCheckpointsAndLogRestarts) {
    // Far more than the 1000-page WAL SQLite checkpoints at, so the WAL is
    // copied into the database and written over from its start while
    // batches are committed and synced.
    constexpr int kRows = 6000;
    // 6000 rows of 1000 bytes are about 6 MB, while 1000 pages of the usual 4096 bytes are about 4
    // MB.
    const std::string words(1000, 'K');
    std::atomic<int> acknowledged{0};
    {
        GroupCommitter committer(*db_);
        for (int i = 0; i < kRows; ++i) {
            // The number is copied because the loop moves on, while words may be a reference: it
            // outlives the committer, which ends with the inner scope.
            committer.submit([i, &words](Database& tx) {
                return tx.execute("INSERT INTO answers (round, player, words) VALUES (?, ?, ?)",
                                  {std::int64_t{i}, "p", words});
            }, [&](wz::Status s) { acknowledged += s.ok(); });
            // Waiting every 500 rows spreads the writes over many batches, so that checkpoints
            // fall between commits and syncs, and it limits how much is queued.
            if (i % 500 == 0)
                while (acknowledged < i) std::this_thread::yield();
        }
        committer.stop();
    }
    EXPECT_EQ(acknowledged, kRows);
    // A checkpoint does not shrink the WAL, it only lets writing start again at its beginning. A
    // size below the bytes of the rows alone shows that this happened. It is read before reopen(),
    // since closing the last connection removes the file.
    EXPECT_LT(fs::file_size(dir_ / "test.db-wal"), std::uintmax_t{kRows} * 1000) << "the WAL was restarted";
    reopen();
    EXPECT_EQ(count(), kRows);
    // The row count would not notice damaged pages or an index that disagrees with its table.
    EXPECT_EQ(db_->query("PRAGMA integrity_check")->front().get_string("integrity_check"), "ok");
}

// A database whose final commit fails (disk full, I/O error): nested
// transactions (the savepoints) succeed, the outermost reports failure.
class CommitFailsDatabase final : public Database {
public:
    // This and the other plain calls succeed without doing anything, so a failure seen by a test
    // can only come from the commit.
    wz::Result<Rows> query(std::string_view, const std::vector<Value>&) override { return Rows(); }
    wz::Status execute(std::string_view, const std::vector<Value>&) override { return wz::success(); }
    wz::Result<std::int64_t> execute_changes(std::string_view, const std::vector<Value>&) override { return 1; }
    wz::Status execute_script(std::string_view) override { return wz::success(); }
    wz::Result<int> schema_version(std::string_view) override { return 0; }
    wz::Status set_schema_version(std::string_view, int) override { return wz::success(); }
    wz::Result<SchemaComparison> compare_schema(const std::vector<std::string_view>&) override {
        return SchemaComparison{};
    }
    // depth_ tells the outermost call from nested ones. Nested calls give back the body's own
    // result, as a released savepoint would, and the outermost fails even when its body succeeded.
    wz::Status transaction(std::function<wz::Status(Database&)> body) override {
        ++depth_;
        auto result = body(*this);
        --depth_;
        if (depth_ == 0) return wz::failure("disk I/O error");
        return result;
    }

private:
    int depth_ = 0;
};

TEST(GroupCommitterTest, FailedCommitFailsEveryWriteOfTheBatch) {
    CommitFailsDatabase db;
    std::vector<std::string> errors;
    std::mutex mutex;
    {
        GroupCommitter committer(db);
        for (int i = 0; i < 5; ++i) {
            // Every write succeeds when it runs, so the only right answer is the one given after
            // the commit is known to have failed.
            committer.submit([](Database& tx) { return tx.execute("INSERT", {}); }, [&](wz::Status s) {
                std::lock_guard lock(mutex);
                errors.push_back(s.ok() ? "acknowledged" : s.error().message);
            });
        }
        committer.stop();
        // How the five writes are split into batches depends on timing, so at least one failed
        // commit is certain and the exact number is not.
        EXPECT_GE(committer.stats().failed_commits, 1u);
    }
    ASSERT_EQ(errors.size(), 5u);
    for (const auto& e : errors) EXPECT_NE(e.find("storage commit failed: disk I/O error"), std::string::npos) << e;
}

TEST_F(StorageTest, FullQueueRefusesInsteadOfGrowing) {
    // The second option is the number of writes that may wait in the queue.
    GroupCommitter committer(*db_, GroupCommitterOptions{100, 2});
    std::atomic<bool> release{false};
    std::atomic<int> refused{0};
    wz::test::hold_committer(committer, release);
    // Whether or not the committer took the blocker yet, at most two wait in the queue.
    for (int i = 0; i < 3; ++i) {
        committer.submit([](Database&) { return wz::success(); }, [&](wz::Status s) { refused += !s.ok(); });
    }
    // Checked while the committer is still held, so the refusal must have come inside submit() and
    // without waiting for room.
    EXPECT_GE(refused, 1) << "three submits into a queue of two";
    release = true;
}

}  // namespace
