// model_infor.h: the body model of a character (the player's and the battle opponent's): the
// muscle shape that swells with the lift points, the clothes of the chosen gender, the hat of the
// skin in use on the head, and the hand bones the weights and lift pop-ups follow.
#pragma once
#include "core/enums.h"
#include "engine/mesh.h"
#include "engine/object.h"
#include "engine/task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A gender's look of the body: for each mesh of `genderMeshs` (same position) the mesh it shows.
struct BodyMaterial {
    std::vector<std::shared_ptr<const eng::Mesh>> meshes;
};

class ModelInfor : public eng::Copyable<ModelInfor> {
public:
    eng::GameObject* RightHand = nullptr;
    eng::GameObject* LeftHand = nullptr;
    std::vector<eng::MeshRenderer*> skinneds; // blend shape 0 is the muscle shape
    float blendShape = 0;                     // target muscle weight, 0 to 75
    std::vector<eng::MeshRenderer*> genderMeshs;
    eng::GameObject* HairPos = nullptr;
    std::vector<BodyMaterial> genderMaterials; // index 0 the boy, 1 the girl
    eng::TaskHandle changeGenderCorouTine{};
    // Where the opponent finds the template objects of the skins (children named by the skins'
    // template ids); none leaves the opponent without a skin object.
    eng::GameObject* skinTemplates = nullptr;

    // Moves the muscle weight towards the target of the lift points (the player's own unless isAI).
    void UpdateBlendShapes(bool isAI, int64_t lift);
    // Takes off the hat and puts on the one of the skin in use.
    void NewModel();
    // Puts on the hat of a skin name (no hat for a name without one).
    void GetModelByName(const std::string& name);
    void ChangeGender(Helper::Gender _gender, bool AI);
    // Waits for the main scene's rules, then equips the gender's default skin.
    eng::Task OnChangeGender(Helper::Gender gender);

    // The muscle weight the first muscle mesh shows now (0 without one).
    float Muscle() const;
    // The hat on the head now, or none.
    eng::GameObject* WornHat() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const eng::CloneMap& map) override;
};
