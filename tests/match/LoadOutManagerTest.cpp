/*
 * Checks that the names chosen in the loadout reach the battle as player colours, floor, backdrop
 * and victory dance, and that two effect scripts recolour and fade particles. The manager is a
 * single instance that outlives scene loads: a test writes names on it, and either
 * SetLoadoutSetting or the next battle load turns them into visible settings. The particle tests
 * need no battle; they use a bare world with two particle systems under one root, attach the
 * script to that root and step frames by hand.
 */
#include "tests/match/MatchKit.h"

#include "match/FadeParticals.h"
#include "match/ParticleColorChange.h"

#include <string>

namespace td::test {

namespace {
// Reads the colour from the indicator's material, so a test can tell that it reached the display
// and not just the setColor field.
Color IndicatorOf(MatchKit& k, int player) { return k.health(player).healthIndicator->GetColor("_EmissionColor"); }
}  // namespace

TEST(LoadOutManager, ABattleStartedDirectlyIsFullyDressed) {
    MatchKit k;
    LoadOutManager& loadout = *LoadOutManager::Instance(k.world);
    EXPECT_EQ(loadout.p1ColorName, "Default");
    EXPECT_EQ(loadout.p2ColorName, "Blue");
    EXPECT_EQ(loadout.gridSkinName, "Classic");
    EXPECT_EQ(loadout.backDropName, "Cosmos");
    // The default dance is whichever name comes first in the list, so reordering the list changes
    // the default.
    EXPECT_EQ(loadout.wardanceName, LoadOutManager::WarDanceNames()[0]);
    EXPECT_EQ(loadout.musicIndex, 0);
    EXPECT_EQ(loadout.musicCodes.front(), "Play_Battle_Music");
    EXPECT_EQ(loadout.musicCodes.back(), "None");

    EXPECT_EQ(k.health(1).setColor, Color::FromBytes(31, 254, 254));
    EXPECT_EQ(k.health(2).setColor, Color::FromBytes(31, 32, 254));
    EXPECT_EQ(IndicatorOf(k, 2), Color::FromBytes(31, 32, 254));
    EXPECT_TRUE(k.Active("Floor Classic"));
    EXPECT_FALSE(k.Active("Floor Ice"));
    EXPECT_EQ(k.world.renderSettings().skybox, k.gc().skybox_Standard);
    // No warning means that each default name was recognised; a misspelt colour would still look
    // right for a player who falls back to the default.
    EXPECT_EQ(k.world.log().Count(LogLevel::Warning), 0);
}

TEST(LoadOutManager, EveryNamedColourAndUnknownNamesFallBackToDefault) {
    for (const auto& colour : LoadOutManager::PlayerColors()) {
        MatchKit k;
        LoadOutManager::Instance(k.world)->p1ColorName = std::string(colour.name);
        // Writing the name changes nothing by itself; this call applies it to the scene that is
        // already loaded.
        LoadOutManager::Instance(k.world)->SetLoadoutSetting();
        EXPECT_EQ(k.health(1).setColor, Color::FromBytes(colour.r, colour.g, colour.b)) << colour.name;
    }
    // Colour names are case-sensitive: "default" is unknown, yet it ends in the same 31, 254, 254
    // as "Default", and the warning is what tells them apart.
    for (const char* unknown : {"default", "", "Teal"}) {
        MatchKit k;
        LoadOutManager::Instance(k.world)->p2ColorName = unknown;
        LoadOutManager::Instance(k.world)->SetLoadoutSetting();
        EXPECT_EQ(k.health(2).setColor, Color::FromBytes(31, 254, 254)) << "'" << unknown << "'";
        std::string warning = std::string("Color name '") + unknown + "' not recognized. Default color applied.";
        EXPECT_EQ(k.world.log().CountText(warning, LogLevel::Warning), 1) << warning;
        // One warning in the whole log, so the first player's valid colour added none. This count
        // needs the fresh kit for each name.
        EXPECT_EQ(k.world.log().Count(LogLevel::Warning), 1);
    }
}

TEST(LoadOutManager, TheChosenFloorAndBackdropComeWithEveryRound) {
    MatchKit k;
    // The names are set without calling SetLoadoutSetting. The round loaded after the knock-out
    // has to pick them up by itself.
    LoadOutManager::Instance(k.world)->gridSkinName = "Fire";
    LoadOutManager::Instance(k.world)->backDropName = "Ocean";
    LoadOutManager::Instance(k.world)->p1ColorName = "Purple";
    k.ReadyUpAndOpenRound();
    k.KnockOut(2);
    k.FinishRound();
    k.Step();
    EXPECT_TRUE(k.Active("Floor Fire"));
    EXPECT_FALSE(k.Active("Floor Classic"));
    EXPECT_EQ(k.world.renderSettings().skybox, k.gc().skybox_Water);
    EXPECT_EQ(k.health(1).setColor, Color::FromBytes(254, 31, 240));
    // An unknown floor leaves all off; an unknown backdrop keeps the scene's own.
    LoadOutManager::Instance(k.world)->gridSkinName = "Lava";
    LoadOutManager::Instance(k.world)->backDropName = "Mars";
    // Keeps the current sky before the call, so the comparison at the end shows that an unknown
    // name did not replace it.
    MaterialPtr sky = k.world.renderSettings().skybox;
    LoadOutManager::Instance(k.world)->SetLoadoutSetting();
    // Fire was showing until now, so the unknown name must have switched it off.
    for (const char* floor : {"Floor Classic", "Floor Ice", "Floor Candy", "Floor Fire", "Floor Water", "Floor Sand", "Floor Grass"})
        EXPECT_FALSE(k.Active(floor)) << floor;
    EXPECT_EQ(k.world.renderSettings().skybox, sky);
}

TEST(LoadOutManager, AgainstTheComputerOnlyTheFirstPlayerIsColoured) {
    MatchKit k("AIBattleScene");
    EXPECT_EQ(k.health(1).setColor, Color::FromBytes(31, 254, 254));
    // All zeros, alpha included, means the colour was left unset, although p2ColorName has a
    // default of its own.
    EXPECT_EQ(k.health(2).setColor, Color(0, 0, 0, 0));
}

TEST(LoadOutManager, OneInstanceSurvivesReloads) {
    MatchKit k;
    LoadOutManager* first = LoadOutManager::Instance(k.world);
    // Differs from the default, so finding it after the reload proves that the instance kept its
    // state and was not set up again.
    first->wardanceName = "Haka";
    k.world.scenes().LoadScene("BattleScene");
    k.Step(2);
    EXPECT_EQ(LoadOutManager::Instance(k.world), first);
    // Loading the battle again must not leave a second manager beside the first, or lookups could
    // reach the wrong settings.
    EXPECT_EQ(k.world.FindObjectsOfType<LoadOutManager>(true).size(), 1u);
    EXPECT_EQ(first->wardanceName, "Haka");
}

TEST(LoadOutManager, EveryWarDanceIsADanceOfTheModel) {
    MatchKit k;
    Animator& dancer = *k.wc().danceAnimator;
    // A dance name is also the name of an animator state, so a name added to the list without a
    // matching state on the model fails here.
    for (auto name : LoadOutManager::WarDanceNames()) {
        LoadOutManager::Instance(k.world)->wardanceName = std::string(name);
        LoadOutManager::Instance(k.world)->GetPlayerDance();
        // Moves the animator on by hand, without a world step, before its state is read.
        dancer.Evaluate(0.1f);
        EXPECT_EQ(dancer.currentState(), name);
    }
}

// Particle colour and fade -------------------------------------------------------------------

namespace {
// Plain pointers into the world that made the objects; they are valid only while that world lives.
struct Effects {
    GameObject* root;
    ParticleSystem* a;
    ParticleSystem* b;
};
Effects MakeEffects(World& world) {
    // Root and children are complete before the caller adds a script to the root, so the script
    // has both particle systems to find.
    world.BeginBuild();
    GameObject& root = world.CreateObject("Effects");
    auto& a = world.CreateObject("A", &root.transform).AddComponent<ParticleSystem>();
    auto& b = world.CreateObject("B", &root.transform).AddComponent<ParticleSystem>();
    world.EndBuild();
    return {&root, &a, &b};
}
}  // namespace

TEST(ParticleColorChange, CustomColourWithoutACharacterIsWrittenOnce) {
    World world;
    Effects fx = MakeEffects(world);
    auto& change = fx.root->AddComponent<ParticleColorChange>();
    change.Color = Color(1, 0.5f, 0, 1);
    change.SkillLevel = 2;
    world.Step(1.0 / 60);
    ASSERT_TRUE(fx.a->material);
    EXPECT_EQ(fx.a->material->GetColor("_CharacterColor"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(fx.b->material->GetFloat("_Nivel"), 2);
    // Each system has its own material, so writing to one does not recolour the other.
    EXPECT_NE(fx.a->material, fx.b->material);
    // Changes made after the first frame must be ignored: without a character to follow, colour
    // and level are written once, and the old values are expected below.
    change.Color = Color(0, 1, 0, 1);
    change.SkillLevel = 3;
    world.Step(1.0 / 60);
    EXPECT_EQ(fx.a->material->GetColor("_CharacterColor"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(fx.a->material->GetFloat("_Nivel"), 2);
}

TEST(ParticleColorChange, FollowsTheCharactersColourAndLevel) {
    World world;
    Effects fx = MakeEffects(world);
    auto& body = world.CreateObject("Body").AddComponent<MeshRenderer>();
    body.sharedMaterial = MakeMaterial("Body");
    body.sharedMaterial->SetColor("_EmissionColor", Color(0.2f, 0.4f, 0.6f, 1));
    auto& change = fx.root->AddComponent<ParticleColorChange>();
    // This option takes the colour from the body's _EmissionColor and ignores the script's own
    // Color field.
    change.selectedColorOption = ParticleColorChange::ColorOption::CharacterColor;
    change.characterRenderer = &body;
    world.Step(1.0 / 60);
    EXPECT_EQ(fx.b->material->GetColor("_CharacterColor"), Color(0.2f, 0.4f, 0.6f, 1));
    // The character's colour changes: the effects follow in the next frame.
    body.sharedMaterial->SetColor("_EmissionColor", Color(1, 0, 1, 1));
    world.Step(1.0 / 60);
    EXPECT_EQ(fx.a->material->GetColor("_CharacterColor"), Color(1, 0, 1, 1));
    // Temp and Temp2 hold the colour and level last passed on to the particles.
    EXPECT_EQ(change.Temp, Color(1, 0, 1, 1));
    change.SkillLevel = 4;
    world.Step(1.0 / 60);
    EXPECT_EQ(fx.a->material->GetFloat("_Nivel"), 4);
    EXPECT_EQ(change.Temp2, 4);
}

TEST(FadeParticals, FadesTheStartColourOverOneGameSecond) {
    World world;
    Effects fx = MakeEffects(world);
    fx.a->startColor = Color(1, 0.5f, 0.25f, 1);
    auto& fade = fx.root->AddComponent<FadeParticals>();
    // Gives the world a frame time of 0.1 s before the fade starts. The coroutine's first step
    // runs inside StartCoroutine and uses it, which is why alpha is already 0.9 before another
    // frame has passed.
    world.Step(0.1);
    RoutineHandle h = fade.StartCoroutine(fade.FadeOut());
    // The first step runs at once and counts the frame it starts in.
    EXPECT_NEAR(fx.a->startColor.a, 0.9f, 1e-4f);
    // Four more tenths take alpha from 0.9 to 0.5; the five after that bring it to 0. Red keeps
    // its value, as only alpha fades.
    for (int i = 0; i < 4; ++i) world.Step(0.1);
    EXPECT_NEAR(fx.a->startColor.a, 0.5f, 1e-4f);
    EXPECT_EQ(fx.a->startColor.r, 1);
    for (int i = 0; i < 5; ++i) world.Step(0.1);
    // The last alpha written is 0.
    EXPECT_NEAR(fx.b->startColor.a, 0, 1e-4f);
    // Alpha is already 0, but the routine ends only when it is resumed once more, so the handle is
    // checked a frame later.
    world.Step(0.1);
    EXPECT_FALSE(h.IsRunning());
}

}  // namespace td::test
