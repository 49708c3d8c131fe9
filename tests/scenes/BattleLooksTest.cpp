// What a player sees of a fight: shots of each kind in their own colour and
// size, a tap that shows at once, a charge that grows level by level, a shield
// that shows for its whole time, a flash where a shot is reflected, and HUD rows
// that say what they count without leaving their half.
#include "tests/battle/BattleKit.h"

#include "scenes/BattleTemplates.h"
#include "scenes/GunWindUp.h"
#include "scenes/SceneKitObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace td;
using namespace td::test;

namespace {

// World size across of a body (its largest axis).
float SizeOf(const Transform& t) {
    Vec3 s = t.lossyScale();
    return std::max({s.x, s.y, s.z});
}

// The largest charge orb the first player shows now.
float LargestChargeOrb(BattleKit& kit) {
    float largest = 0;
    for (GameObject* go : kit.world.objects())
        if (go->activeInHierarchy() && go->tag == "P1ChargeEffect")
            if (Transform* orb = go->transform.Find("Orb")) largest = std::max(largest, SizeOf(*orb));
    return largest;
}

}  // namespace

TEST(BattleLooks, EachShotKindHasItsOwnColourAndAHaloLargerThanTheKindBefore) {
    BattleKit kit;
    PoolManager& pools = *PoolManager::Instance(kit.world);
    auto kinds = battle_look::ShotKinds();
    std::vector<Color> glows;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const battle_look::ShotKind& kind = kinds[i];
        SCOPED_TRACE(kind.projectileTag);
        GameObject* shot = pools.poolDictionary.at(kind.poolTag).Peek();
        ASSERT_NE(shot, nullptr);
        // What hits stays as it was: the scale and the collider of the diameter.
        EXPECT_FLOAT_EQ(shot->transform.localScale.x, kind.diameter);
        EXPECT_FLOAT_EQ(shot->GetComponent<SphereCollider>()->radius, kind.diameter * 0.5f);
        // What is seen: a halo in a colour of its own, well larger than what hits.
        Transform* halo = shot->transform.Find("Halo");
        ASSERT_NE(halo, nullptr);
        EXPECT_NEAR(SizeOf(*halo), kind.glowSize, 1e-4f);
        EXPECT_GT(kind.glowSize, 2 * kind.diameter);
        glows.push_back(halo->gameObject().GetComponent<MeshRenderer>()->sharedMaterial->GetColor("_EmissionColor"));
        for (size_t j = 0; j < i; ++j)
            EXPECT_GT(ColorDistanceSquared(glows[i], glows[j]), 0.25f * 0.25f) << "apart from " << kinds[j].projectileTag;
    }
    // Basic, mid, power: each larger than the last; the reflected shot carries a ring.
    EXPECT_LT(kinds[0].glowSize, kinds[1].glowSize);
    EXPECT_LT(kinds[1].glowSize, kinds[2].glowSize);
    EXPECT_NE(pools.poolDictionary.at("ReflectedBullet").Peek()->transform.Find("Ring"), nullptr);
    EXPECT_EQ(pools.poolDictionary.at("HeavyBullet").Peek()->transform.Find("Ring"), nullptr);
}

TEST(GunWindUp, ATapLightsTheGunAtOnceAndTheGlowGrowsUntilTheShotLeaves) {
    BattleKit kit;
    GameObject& gun = kit::FindPath(&kit.p1->transform(), "Gun")->gameObject();
    GunWindUp& windUp = *gun.GetComponent<GunWindUp>();
    GameObject& glow = kit::FindPath(&gun.transform, std::string("Barrel End/") + battle_look::kWindUpGlowName)->gameObject();
    EXPECT_FALSE(glow.activeSelf());
    // The tap's frame: the shot winds up for shootVFXWait before it leaves.
    int id = kit.nextId++;
    kit.world.touches().Down(id, kit.Low());
    kit.Step();
    kit.world.touches().Up(id, kit.Low());
    kit.Step();
    ASSERT_TRUE(kit.p1->isShooting);
    EXPECT_TRUE(windUp.IsWindingUp());
    EXPECT_TRUE(glow.activeSelf()) << "seen at once";
    std::vector<float> sizes;
    while (kit.ActiveWithTag("BasicShot") == 0 && sizes.size() < 120) {
        sizes.push_back(glow.activeSelf() ? SizeOf(glow.transform) : 0);
        kit.Step();
    }
    ASSERT_NEAR(static_cast<double>(sizes.size()) / 60, kit.p1->shootVFXWait, 0.05);
    // Lit the whole wait (its last frame aside, when the shot is due) and growing,
    // flickering a little on the way.
    for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_GT(sizes[i], 0) << i;
    size_t n = sizes.size();
    EXPECT_LT(sizes[n / 5], sizes[n / 2]);
    EXPECT_LT(sizes[n / 2], sizes[n * 9 / 10]);
    EXPECT_GT(sizes[n * 9 / 10], 0.3f);
    // Gone as the shot leaves: the muzzle flash takes over.
    kit.Step();
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_FALSE(windUp.IsWindingUp());
}

TEST(GunWindUp, AChargeKeepsTheGlowOffForItsOwnEffects) {
    BattleKit kit;
    GameObject& glow = kit::FindPath(&kit.p1->transform(), std::string("Gun/Barrel End/") + battle_look::kWindUpGlowName)->gameObject();
    int id = kit.nextId++;
    kit.world.touches().Down(id, kit.Low());
    for (int i = 0; i < 90; ++i) {
        kit.Step();
        EXPECT_FALSE(glow.activeSelf()) << i;
    }
    EXPECT_TRUE(kit.p1->isCharging);
    kit.world.touches().Up(id, kit.Low());
    kit.Step();
}

TEST(BattleLooks, EachChargeLevelIsClearlyLargerThanTheLast) {
    BattleKit kit;
    int id = kit.nextId++;
    kit.world.touches().Down(id, kit.Low());
    while (!kit.p1->isCharging) kit.Step();
    // Half a second (a pulse or more) inside levels 0, 1 and 2; then level 3 with the aura.
    float sizes[3] = {0, 0, 0};
    const double from[3] = {0.3, 1.3, 2.8};
    for (int level = 0; level < 3; ++level) {
        while (kit.p1->chargeTime < from[level]) kit.Step();
        for (int i = 0; i < 30; ++i, kit.Step()) sizes[level] = std::max(sizes[level], LargestChargeOrb(kit));
    }
    EXPECT_GT(sizes[0], 0.1f);
    EXPECT_GT(sizes[1], sizes[0] * 1.3f);
    EXPECT_GT(sizes[2], sizes[1] * 1.3f);
    // From level 1 on, one more ring round the barrel per level.
    int rings = 0;
    for (GameObject* go : kit.world.objects())
        rings += go->activeInHierarchy() && go->name == "Level Ring" && go->transform.parent() && go->transform.parent()->gameObject().tag == "P1ChargeEffect";
    EXPECT_EQ(rings, 2);
    while (kit.p1->chargeTime < 4.2) kit.Step();
    EXPECT_EQ(kit.ActiveWithTag("PlayerOneChargeAura"), 1);
    EXPECT_NE(kit.p1->vFXController->playerOneVFX.playerEmptyCharge->transform.Find("Aura Ring"), nullptr);
    kit.world.touches().Up(id, kit.Low());
    kit.Step();
}

TEST(BattleLooks, ARaisedShieldShowsInFullForItsWholeTime) {
    BattleKit kit;
    Transform& bubble = *kit::FindPath(&kit.p1->transform(), "Shield Bubble");
    MeshRenderer& plate = *kit::FindComponent<MeshRenderer>(&bubble, "Shield Plate");
    const float full = 1.7f;  // its width when open
    EXPECT_FALSE(plate.visible);
    kit.Shield(true);
    ASSERT_TRUE(kit.p1->isBlocking);
    int frames = 0;
    while (kit.p1->isBlocking) {
        // Open within its first 0.06 s, and never less than open after.
        if (frames >= 4) {
            EXPECT_GE(bubble.lossyScale().x, 0.95f * full) << frames;
        }
        EXPECT_TRUE(plate.visible) << frames;
        kit.Step();
        ++frames;
    }
    EXPECT_NEAR((frames + 4) / 60.0, 0.7, 0.05) << "the shield's 0.7 s, from the two thumbs landing";
    kit.Step();
    EXPECT_LT(SizeOf(bubble), 0.01f);
    EXPECT_FALSE(plate.visible) << "nothing of it is drawn while it is down";
}

TEST(BattleLooks, AReflectionFlashesWhereTheShotMeetsTheShield) {
    BattleKit kit;
    VFXController* vfx = kit.p2->vFXController.get();
    vfx->StartCoroutine(vfx->FireBulletCoroutine(vfx->playerTwoVFX));
    // Raise the shield as the shot closes in.
    GameObject* shot = kit.FirstActiveWithTag("BasicShot");
    ASSERT_NE(shot, nullptr);
    while (shot->transform.position().z > kit.p1->transform().position().z + 1.6f) kit.Step();
    kit.Shield(true);
    while (kit.world.counters().Get("reflections") == 0 && kit.p1->isBlocking) kit.Step();
    ASSERT_EQ(kit.world.counters().Get("reflections"), 1);
    GameObject* flash = nullptr;
    for (GameObject* go : kit.world.objects())
        if (go->activeInHierarchy() && go->name == "BlockFX") flash = go;
    ASSERT_NE(flash, nullptr);
    // At the shield, in front of the player, and it blooms.
    EXPECT_LT(glm::length(flash->transform.position() - kit.p1->transform().position()), 1.6f);
    Transform& burst = *flash->transform.Find("Flash");
    Transform& ring = *flash->transform.Find("Shock Ring");
    float largest = 0, ringFirst = -1;
    for (int i = 0; i < 12; ++i) {
        kit.Step();
        largest = std::max(largest, SizeOf(burst));
        if (ringFirst < 0) ringFirst = ring.localScale.x;
    }
    EXPECT_GT(largest, 1.0f);
    // The shock ring spreads flat from the point of contact.
    EXPECT_GT(ring.localScale.x, ringFirst + 0.5f);
    EXPECT_FLOAT_EQ(ring.localScale.y, 0.04f);
    EXPECT_TRUE(ring.gameObject().GetComponent<MeshRenderer>()->visible);
    // Played out, neither is drawn though the pool keeps the effect handed out.
    kit.StepSeconds(0.5);
    EXPECT_FALSE(burst.gameObject().GetComponent<MeshRenderer>()->visible);
    EXPECT_FALSE(ring.gameObject().GetComponent<MeshRenderer>()->visible);
}

TEST(BattleHud, EachRowSaysWhatItCountsAndEveryPieceStaysInsideItsHalf) {
    struct Screen {
        int width, height;
    } screens[] = {{1080, 1920}, {1280, 720}, {720, 1280}};
    BattleKit kit;
    GameObject& canvas = *kit.world.Find("HUD Canvas");
    for (const char* hud : {"P1 HUD", "P2 HUD"}) {
        Transform* root = kit::FindPath(&canvas.transform, hud);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(kit::FindComponent<Text>(root, "Shield Legend")->text, "SHIELDS");
        EXPECT_EQ(kit::FindComponent<Text>(root, "Bullet Legend")->text, "SHOTS");
        EXPECT_EQ(kit::FindComponent<Text>(root, "Win Legend")->text, "POINTS");
        for (const Screen& screen : screens) {
            kit.world.input().screenWidth = screen.width;
            kit.world.input().screenHeight = screen.height;
            const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
            bool lower = std::string(hud) == "P1 HUD";
            std::function<void(Transform&)> check = [&](Transform& t) {
                if (auto* rt = t.gameObject().GetComponent<RectTransform>())
                    for (Vec2 c : rt->ScreenCorners(screen.width, screen.height)) {
                        SCOPED_TRACE(testing::Message() << hud << " " << t.gameObject().name << " on " << screen.width << "x" << screen.height);
                        EXPECT_GE(c.x, -0.5f);
                        EXPECT_LE(c.x, w + 0.5f);
                        EXPECT_GE(c.y, lower ? -0.5f : h / 2 - 0.5f);
                        EXPECT_LE(c.y, lower ? h / 2 + 0.5f : h + 0.5f);
                    }
                for (Transform* child : t.children()) check(*child);
            };
            check(*root);
        }
    }
}
