// save_notice.cpp: the card that tells the player about their saves (ui/save_notice.h): a small
// dark card with a gold edge near the top of every screen, under the counters, clear of the
// buttons. It takes no tap, so play goes on under it; a passing notice goes after a few seconds,
// a persistent one stays until what it says is over.
#include "engine/ui.h"
#include "engine/world.h"
#include "scenes/hud_style.h"
#include "scenes/screen_parts.h"
#include "scenes/ui_build.h"
#include "ui/save_notice.h"

namespace scenes {

namespace {

class SaveNoticeCard : public eng::Component {
public:
    eng::GameObject* card = nullptr;
    eng::Text* text = nullptr;

    void LateUpdate() override {
        SaveNotice::Age(world().clock().unscaledDeltaTime);
        const uint32_t revision = SaveNotice::Revision();
        if (revision == shown_) return; // an idle frame compares one number
        shown_ = revision;
        const SaveNotice::Notice* notice = SaveNotice::Current();
        if (notice) text->text = notice->text;
        card->SetActive(notice != nullptr);
    }

private:
    uint32_t shown_ = ~uint32_t{0};
};

} // namespace

void BuildSaveNotice(eng::World& w, eng::GameObject* canvas) {
    // Under the counters (their pills reach 155 below the top edge), centred, and narrow enough to
    // keep clear of the rank badge on its left and the settings button on its right.
    eng::GameObject* root = Rect(w, canvas, "SaveNotice", Place{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {620, 140}, {0, -172}});
    eng::GameObject* edge = ImageObj(w, root, "Card", Fill(), "ui/rounded", style::kGold);
    ImageObj(w, edge, "Face", Fill(4), "ui/rounded", style::kPanelCard);
    eng::Text* text = TextObj(w, edge, "Text", Fill(16), "", style::kSmall, style::kWhite);
    text->minFontSize = style::kMinText;
    auto* view = root->AddComponent<SaveNoticeCard>();
    view->card = edge;
    view->text = text;
    edge->SetActive(false);
}

} // namespace scenes
