/*
 * Checks the recording engine's bookkeeping through a world that owns it, then the loading of the
 * default bank, then the queue that carries work from other threads to the start of a frame.
 */
#include "platform/core/World.h"
#include "platform/sound/SoundBank.h"
#include "platform/sound/SoundEngine.h"

#include <gtest/gtest.h>

#include <thread>

using namespace td;

TEST(RecordingSoundEngine, RecordsPostsAndStopsAndWarnsOncePerUnknownEvent) {
    World world;
    world.log().echo = false;
    auto bank = SoundBank::FromJson(R"({"events": {"Play_Bell_2x": {"recipe": "bell", "repeat": 2}}})", world.log());
    auto engine = std::make_unique<RecordingSoundEngine>(world.log(), world.time(), bank);
    // This reference is taken before the move below, since the local pointer is empty afterwards
    // while the world keeps the engine alive.
    RecordingSoundEngine& rec = *engine;
    world.SetSoundEngine(std::move(engine));
    auto& emitter = world.CreateObject("Bell");

    PlayingId id = SoundEvent("Play_Bell_2x").Post(world.sound(), emitter);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(rec.IsPlaying(id));
    world.sound().StopPlayingID(id);
    EXPECT_FALSE(rec.IsPlaying(id));
    EXPECT_EQ(SoundEvent().Post(world.sound(), emitter), 0u) << "an empty field posts nothing";

    EXPECT_EQ(world.sound().PostEvent("Play_Nothing", &emitter), 0u);
    EXPECT_EQ(world.sound().PostEvent("Play_Nothing", &emitter), 0u);
    EXPECT_EQ(world.log().CountText("Play_Nothing", LogLevel::Warning, true), 1);
    // Of the four posts only the first is recorded: the empty event and both unknown ones return 0
    // and leave no entry.
    ASSERT_EQ(rec.posts().size(), 1u);
    EXPECT_EQ(rec.posts()[0].emitterName, "Bell");
}

TEST(RecordingSoundEngine, ShippedBankLoads) {
    LogBook log;
    log.echo = false;
    auto bank = SoundBank::Load(SoundBank::DefaultPath(), log);
    // Only errors fail this test; a warning while loading would pass.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << SoundBank::DefaultPath();
}

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsAtTheNextFrameStart) {
    World world;
    int ranAtFrame = -1;
    std::thread worker([&] { world.mainThread().Post([&] { ranAtFrame = static_cast<int>(world.time().frameCount); }); });
    worker.join();
    // After the join the work has surely been posted, so -1 shows that posting alone does not run
    // it.
    EXPECT_EQ(ranAtFrame, -1);
    world.Step(0.1);
    EXPECT_EQ(ranAtFrame, 1);
}
