/*
 * Shapes a character's body: it eases the muscle weight towards a target, swaps the meshes of a
 * gender and changes the hat under HairPos. A gender event reaches ChangeGender, which swaps the
 * meshes and then splits. For an opponent it copies a random skin template onto the head. For the
 * player it saves the gender and starts a task that equips the matching skin as soon as the game
 * manager exists. Hats come from pools: NewModel returns the worn ones before GetModelByName takes
 * the next.
 */
#include "gameplay/model_infor.h"

#include "core/constants.h"
#include "core/game_config.h"
#include "core/game_events.h"
#include "economy/game_manager.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/world.h"
#include "gameplay/hair.h"
#include "services/pool.h"

#include <algorithm>

namespace {

// The hat pool of a skin name; false for a skin that wears no hat.
bool HatPoolOf(const std::string& name, Helper::Gender gender, Helper::PoolIndex& pool) {
    using Helper::PoolIndex;
    // Only the default skin depends on gender. When no name matches, pool is left untouched, so
    // the caller must test the result before using it.
    if (name == Constants::Default) pool = gender == Helper::Gender::Girl ? PoolIndex::HatGirl : PoolIndex::HatBoy;
    else if (name == Constants::Cat) pool = PoolIndex::HatCat;
    else if (name == Constants::Helmet) pool = PoolIndex::HatHelmet;
    else if (name == Constants::RobotFace) pool = PoolIndex::HatRobot;
    else if (name == Constants::Pirate) pool = PoolIndex::HatPirate;
    else if (name == Constants::FunnyHair) pool = PoolIndex::HatFunny;
    else return false;
    return true;
}

} // namespace

// Each call moves the meshes only part of the way, so it has to be called repeatedly for the
// weight to reach the target. With no game config the player's target is 0 and the muscles shrink.
void ModelInfor::UpdateBlendShapes(bool isAI, int64_t lift) {
    float target = 0;
    if (isAI) {
        target = static_cast<float>(lift) * Constants::bsPerLift;
    } else if (GameConfig* config = GameConfig::Instance) {
        // In a battle battleLift is taken as the weight itself, without the bsPerLift factor used
        // for the other two targets.
        if (config->GetGameMode() == Helper::GameMode::Battle)
            target = GameManager::Instance ? static_cast<float>(GameManager::Instance->battleLift) : 0.0f;
        else
            target = static_cast<float>(config->Lift()) * Constants::bsPerLift;
    }
    if (target >= Constants::maxBlendShapes) target = Constants::maxBlendShapes;
    blendShape = target;
    const float t = std::clamp(world().clock().DeltaTime() * Constants::SCALESPEED, 0.0f, 1.0f);
    for (eng::MeshRenderer* mesh : skinneds) {
        if (!mesh) continue;
        const float w = mesh->GetBlendShapeWeight(0);
        mesh->SetBlendShapeWeight(0, w + (target - w) * t);
    }
}

// Reads the weight on the mesh, which trails blendShape while the easing is under way.
float ModelInfor::Muscle() const {
    return skinneds.empty() || !skinneds[0] ? 0.0f : skinneds[0]->GetBlendShapeWeight(0);
}

eng::GameObject* ModelInfor::WornHat() const {
    if (!HairPos) return nullptr;
    for (eng::GameObject* child : HairPos->Children())
        if (child->activeSelf() && child->GetComponent<Hair>()) return child;
    return nullptr;
}

void ModelInfor::NewModel() {
    if (HairPos) {
        // Give back from the last child to the first: each return takes the hat off the list.
        const std::vector<eng::GameObject*>& children = HairPos->Children();
        // The test comes before the decrement, so the unsigned index stops cleanly: three children
        // are visited as 2, 1, 0, and an empty list is skipped.
        for (size_t i = children.size(); i-- > 0;) {
            eng::GameObject* child = children[i];
            if (!child->activeSelf()) continue;
            if (Hair* hat = child->GetComponent<Hair>()) hat->ReturnToPool();
        }
    }
    std::string name = Constants::Default;
    if (GameManager::Instance)
        if (const Model* using_ = GameManager::Instance->GetModelUsing()) name = using_->name;
    GetModelByName(name);
}

// Does not take off a hat already worn; NewModel does that first.
void ModelInfor::GetModelByName(const std::string& name) {
    if (!GameConfig::Instance || !Pool::Instance || !HairPos) return;
    Helper::PoolIndex index{};
    if (!HatPoolOf(name, GameConfig::Instance->gameData.Gender(), index)) return;
    Hair* hat = Pool::Instance->Take<Hair>(index);
    if (!hat) return;
    eng::Transform& t = hat->transform();
    hat->gameObject().SetParent(HairPos, true);
    // The pose is reset after parenting so that these values are relative to HairPos, whatever
    // pose the hat had before.
    t.localPosition = {};
    t.SetLocalEulerAngles({});
    t.localScale = {1, 1, 1};
}

void ModelInfor::ChangeGender(Helper::Gender _gender, bool AI) {
    const size_t g = static_cast<size_t>(_gender);
    if (g < genderMaterials.size()) {
        const BodyMaterial& look = genderMaterials[g];
        // Stops at the shorter list; meshes beyond it keep what they show.
        for (size_t i = 0; i < genderMeshs.size() && i < look.meshes.size(); ++i)
            if (genderMeshs[i]) genderMeshs[i]->mesh = look.meshes[i];
    }
    if (AI) {
        if (!GameConfig::Instance || !HairPos) return;
        const auto& skins = GameConfig::Instance->gameTools.models;
        const int32_t k = world().services().random.Range(2, static_cast<int32_t>(skins.size()));
        // Indexes 0 and 1 are never used for an opponent. With three skins only index 2 passes,
        // and with two or fewer nothing does, so no skin object is added.
        if (k < 2 || static_cast<size_t>(k) >= skins.size()) return;
        eng::GameObject* templ = nullptr;
        if (skinTemplates)
            for (eng::GameObject* child : skinTemplates->Children())
                if (child->Name() == skins[static_cast<size_t>(k)].prefab) templ = child;
        if (!templ) {
            eng::LogLine("no skin template " + skins[static_cast<size_t>(k)].prefab);
            return;
        }
        eng::GameObject* copy = world().Instantiate(*templ, HairPos);
        copy->SetActive(true);
        return;
    }
    // Saved before the task equips a skin, because GetModelByName reads this gender to choose the
    // default hat.
    if (GameConfig::Instance) GameConfig::Instance->gameData.SetGender(_gender);
    // Stops a change still waiting for the game manager, so that of several quick changes only the
    // last equips its skin.
    if (changeGenderCorouTine) StopTask(changeGenderCorouTine);
    changeGenderCorouTine = StartTask(OnChangeGender(_gender));
}

eng::Task ModelInfor::OnChangeGender(Helper::Gender gender) {
    while (!GameManager::Instance) co_await eng::NextFrame{};
    GameManager* gm = GameManager::Instance;
    std::vector<Model>& skins = gm->GetAllModel();
    const size_t index = gender == Helper::Gender::Boy ? 0 : 1;
    // Cleared before equipping, so a gender change raised from inside EquipModel would not try to
    // stop the task that is running it.
    changeGenderCorouTine = {};
    if (index < skins.size()) gm->EquipModel(skins[index]);
}

// A saved girl raises no event here, so the meshes stay as they were set up.
void ModelInfor::Start() {
    if (GameConfig::Instance && GameConfig::Instance->gameData.Gender() != Helper::Gender::Girl)
        GameEvents::OnChangeGenderMethod(Helper::Gender::Boy, false);
}

void ModelInfor::OnEnable() { GameEvents::OnChangeGender.Add(this, &ModelInfor::ChangeGender); }

void ModelInfor::OnDisable() { GameEvents::OnChangeGender.Remove(this, &ModelInfor::ChangeGender); }

void ModelInfor::RemapReferences(const eng::CloneMap& map) {
    map.Remap(RightHand);
    map.Remap(LeftHand);
    map.Remap(HairPos);
    for (eng::MeshRenderer*& m : skinneds) map.Remap(m);
    for (eng::MeshRenderer*& m : genderMeshs) map.Remap(m);
    // A copied handle would name the source's task, and ChangeGender on the copy could then stop
    // it.
    changeGenderCorouTine = {};
}
