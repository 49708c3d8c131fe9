// Carries a colour (its own, or the character's glow colour) and a skill level
// onto every particle effect below it, and again whenever either changes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace td {

class MeshRenderer;
class ParticleSystem;

class ParticleColorChange : public Component {
public:
    enum class ColorOption { CustomColor, CharacterColor };

    ColorOption selectedColorOption = ColorOption::CustomColor;
    // Source of the colour for CharacterColor.
    Ref<MeshRenderer> characterRenderer;
    float SkillLevel = 1;  // written to "_Nivel"
    td::Color Color{1, 1, 1, 1};
    std::string propertyNameGet = "_EmissionColor";
    std::string propertyNameSet = "_CharacterColor";
    std::vector<Ref<ParticleSystem>> particleRenderers;
    // The colour and level last written.
    td::Color Temp{0, 0, 0, 0};
    float Temp2 = 0;

    void Start() override;
    void Update() override;

private:
    void ReadCharacterColor();
    void WriteToEffects();
};

}  // namespace td
