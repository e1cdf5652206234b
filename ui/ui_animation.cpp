#include "ui/ui_animation.h"

#include "engine/tween.h"
#include "engine/world.h"
#include "services/audio_manager.h"

namespace {
void Play(std::string_view sound) {
    if (AudioManager::Instance) AudioManager::Instance->Play(sound);
}
} // namespace

eng::Transform& UIAnimation::Content() const { return content ? *content : transform(); }

void UIAnimation::RemapReferences(const eng::CloneMap& map) {
    // Without a set content, Content() falls back to this object's own transform, so a clone has
    // nothing to remap.
    if (!content) return;
    eng::GameObject* object = &content->gameObject();
    map.Remap(object);
    content = object ? &object->transform() : nullptr;
}

void UIAnimation::Open() {
    gameObject().SetActive(true);
    ShowUI(true);
}

void UIAnimation::Close(eng::GameObject& panel) {
    if (UIAnimation* anim = panel.GetComponent<UIAnimation>(); anim && panel.activeInHierarchy())
        anim->ShowUI(false); // shrinks the card, then hides the panel
    else
        panel.SetActive(false);
}

// A panel hidden without its pop-out (its screen went) is closed: its next pop-in is heard.
void UIAnimation::OnDisable() { open_ = false; }

void UIAnimation::ShowUI(bool show) {
    const bool wasOpen = open_;
    open_ = show;
    if (!show && wasOpen && gameObject().activeInHierarchy()) Play("PanelClose");
    eng::Transform& c = Content();
    eng::TweenSystem& tweens = world().tweens();
    // A pop-in cut short by a pop-out (or the other way round) starts from where it is.
    tweens.Kill(c.gameObject());
    if (show) {
        c.localScale = {kSmallScale, kSmallScale, kSmallScale};
        c.gameObject().SetActive(true);
        if (!wasOpen && gameObject().activeInHierarchy()) Play("PanelOpen"); // not for a card on a hidden screen
        eng::Transform* target = &c;
        tweens.Scale(c, kOvershootScale, kGrowSeconds).SetEase(eng::Ease::InOutFlash).OnComplete([target] {
            target->gameObject().world().tweens().Scale(*target, 1.0f, kSettleSeconds).SetEase(eng::Ease::Linear);
        });
    } else {
        tweens.Scale(c, kSmallScale, kShrinkSeconds).SetEase(eng::Ease::InOutFlash).OnComplete([this] {
            gameObject().SetActive(false);
        });
    }
}
