/*
 * Pushes one colour and one level into the materials of the particle systems found under this
 * object. Start gathers the systems and writes once; Update writes again when either value has
 * moved away from its last written copy in Temp or Temp2. In CharacterColor mode the colour is
 * first read from the character's material.
 */
#include "match/ParticleColorChange.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace td {

namespace {
// Colours closer than this (squared, four channels) count as equal.
constexpr float kSameColor = 9.99999944e-11f;
}  // namespace

void ParticleColorChange::Start() {
    particleRenderers.clear();
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) particleRenderers.emplace_back(ps);
    if (selectedColorOption == ColorOption::CharacterColor) ReadCharacterColor();
    WriteToEffects();
    Temp = Color;
    Temp2 = SkillLevel;
}

void ParticleColorChange::Update() {
    if (!characterRenderer) return;
    if (selectedColorOption == ColorOption::CharacterColor) ReadCharacterColor();
    // The limit is on the squared distance, so a change of about 0.00001 in one channel is enough.
    if (ColorDistanceSquared(Color, Temp) >= kSameColor) {
        WriteToEffects();
        Temp = Color;
        Temp2 = SkillLevel;
    }
    // A write above has already copied SkillLevel, so one frame never writes twice.
    if (Temp2 != SkillLevel) {
        WriteToEffects();
        Temp = Color;
        Temp2 = SkillLevel;
    }
}

void ParticleColorChange::ReadCharacterColor() {
    MeshRenderer* r = characterRenderer.get();
    if (r && r->sharedMaterial) Color = r->sharedMaterial->GetColor(propertyNameGet);
}

void ParticleColorChange::WriteToEffects() {
    for (auto& ref : particleRenderers) {
        ParticleSystem* ps = ref.get();
        if (!ps) continue;
        // Each effect gets its own material, so one effect's tint never leaks to another.
        if (!ps->material) ps->material = MakeMaterial("Particle", td::Color::White(), ShaderKind::Particle);
        else if (ps->material.use_count() > 1) ps->material = std::make_shared<Material>(*ps->material);
        ps->material->SetColor(propertyNameSet, Color);
        ps->material->SetFloat("_Nivel", SkillLevel);
    }
}

}  // namespace td
