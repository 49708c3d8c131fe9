// The cloud save on a real PostgreSQL server. These run inside `pg_virtualenv`
// (a throwaway cluster on 127.0.0.1, its address and credentials in PGHOST, PGPORT,
// PGUSER, PGPASSWORD and PGDATABASE); CTest starts them that way. Besides the
// contract every backend meets: a wrong password, the server dropping the
// connection in the middle of an upload, and a reply slowed by a lock another
// session holds, during which the frames go on.
#include "platform/net/PostgresCloudDatabase.h"
#include "tests/services/CloudSaveKit.h"

#include <libpq-fe.h>

#include <cstdlib>

using namespace td;

namespace {

CloudBackend PostgresBackend() {
    return {"postgresql", [](ReplyLinkPtr link) { return std::make_unique<PostgresCloudDatabase>("", link); }};
}

// A session of the test's own, for what another client of the server does.
struct Session {
    PGconn* conn = PQconnectdb("");
    Session() { EXPECT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn); }
    ~Session() { PQfinish(conn); }
    std::string Exec(const std::string& sql) {
        PGresult* r = PQexec(conn, sql.c_str());
        std::string first = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK) << sql << ": " << PQerrorMessage(conn);
        PQclear(r);
        return first;
    }
    // Whether the game's session is waiting for a lock.
    bool GameWaits() {
        return Exec("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'thumbduel' AND wait_event_type = 'Lock'") != "0";
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Postgres, CloudSaveContract, ::testing::Values(PostgresBackend()),
                         [](const auto& info) { return info.param.name; });

TEST(CloudSavePostgres, AWrongPasswordLeavesTheCloudUninitialised) {
    OnlineWorld world;
    std::string host = std::getenv("PGHOST") ? std::getenv("PGHOST") : "127.0.0.1";
    std::string conninfo = "host=" + host + " password=not-the-password";
    world.net().SetCloud(std::make_unique<PostgresCloudDatabase>(conninfo, world.net().link()));
    auto& manager = world.Add<CloudSaveManager>();
    ASSERT_TRUE(world.StepUntil([&] { return world.Logged("Could not resolve all cloud database dependencies", LogLevel::Error, true) > 0; }));
    EXPECT_FALSE(manager.isCloudInitialized);
    // The password never reaches the log.
    for (auto& entry : world.world.log().Entries()) EXPECT_EQ(entry.text.find("not-the-password"), std::string::npos) << entry.text;
}

TEST(CloudSavePostgres, TheServerDroppingTheConnectionFailsThatUploadOnly) {
    CloudInstall install(PostgresBackend(), "dropped");
    Session other;
    other.Exec("BEGIN");
    other.Exec("LOCK TABLE cloud_documents IN ACCESS EXCLUSIVE MODE");
    install.manager->SaveLoadoutData(RecordOf({1, 1}));
    ASSERT_TRUE(install.StepUntil([&] { return other.GameWaits(); }));
    other.Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'thumbduel'");
    ASSERT_TRUE(install.StepUntil([&] { return install.Logged("Failed to load user data: ", LogLevel::Error, true) == 1; }));
    other.Exec("ROLLBACK");
    // The next upload connects again.
    install.Upload(RecordOf({1, 1}));
    EXPECT_EQ(install.Logged("Loadout data saved successfully."), 1);
}

TEST(CloudSavePostgres, ASlowReplyNeverHoldsAFrame) {
    CloudInstall install(PostgresBackend(), "slow");
    Session other;
    other.Exec("BEGIN");
    other.Exec("LOCK TABLE cloud_documents IN ACCESS EXCLUSIVE MODE");
    install.manager->SaveLoadoutData(RecordOf({1, 0, 1}));
    int framesBefore = install.framesStepped;
    install.StepFor(1.0);
    EXPECT_EQ(install.Logged("Loadout data saved successfully."), 0);
    other.Exec("ROLLBACK");
    ASSERT_TRUE(install.StepUntil([&] { return install.Logged("Loadout data saved successfully.") == 1; }));
    EXPECT_GT(install.framesStepped - framesBefore, 30);
    EXPECT_LT(install.longestFrame, 0.05);
}
