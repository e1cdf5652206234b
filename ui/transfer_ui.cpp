/*
 * Turns the stored save into one text code and takes such a code back in, with each result or
 * refusal written to a text on the panel. Going out, the live record is saved, a frame passes, and
 * the code is then built from storage and written to a file. Coming in, Open clears the panel,
 * OnCodeChanged gathers the code, Check decodes it into checked_, and Yes stages that set.
 * checked_ is the gate between the two halves of an import: it is filled only by a successful
 * Check, and Yes does nothing without it.
 */
#include "ui/transfer_ui.h"

#include "core/convert_money.h"
#include "core/game_config.h"
#include "save/save_system.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "ui/save_notice.h"
#include "ui/ui_animation.h"

#include <utility>

namespace {

eng::Storage& TheStorage() { return *eng::CurrentServices().storage; }

void SetText(eng::Text* text, std::string value) {
    if (text) text->text = std::move(value);
}

void SetShown(eng::Button* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

} // namespace

std::string TransferUI::SummaryText(const savecode::Summary& summary) {
    return summary.name + "\nHeight " + ConvertMoney::ConvertLiftToText(summary.height, 2) + " ft   Gold " +
           ConvertMoney::ConvertLongNumToMoneyText(summary.gold, 2);
}

eng::Task TransferUI::ExportWhenSaved() {
    co_await eng::NextFrame{};
    ExportNow();
}

void TransferUI::Export(eng::Component& owner) {
    // What the player sees now is what the code carries: the record and ownership are saved first
    // (a set the game writes together at the end of this frame).
    if (GameConfig* config = GameConfig::Instance) {
        SaveSystem::SavePlayer(config->gameData);
        config->SaveProductData();
    }
    // Emptied before the wait, so an earlier export's path is not taken for this one's result.
    SetText(txtExported, "");
    // If the owner cannot start the task there is no waiting: the code is built at once from what
    // storage holds at that moment.
    if (!owner.StartTask(ExportWhenSaved())) ExportNow();
}

void TransferUI::ExportNow() {
    const savecode::Exported exported = savecode::Export(TheStorage());
    if (!exported.code) {
        SetText(txtExported, "Nothing to export: " + exported.error);
        return;
    }
    const eng::NamedWrite write = TheStorage().WriteNamedAtomically(savecode::kExportFile, *exported.code);
    if (!write.ok) {
        SetText(txtExported, "Could not save the code: " + write.reason);
        return;
    }
    const std::string path = TheStorage().PersistentDataPath() + std::string(savecode::kExportFile);
    // Handed off only after the file is written. The result is null or a phrase that has to read
    // well after both "and " and "Progress code ".
    const char* handed = savecode::HandOff(*exported.code);
    SetText(txtExported, "Progress code saved to\n" + path + (handed ? std::string("\nand ") + handed : std::string()));
    SaveNotice::Show(handed ? std::string("Progress code ") + handed : std::string("Progress code saved"), false,
                     "transfer");
}

void TransferUI::OnCodeChanged(const std::string& text) {
    constexpr size_t kShownLetters = 20;
    if (!code_.empty()) {
        if (text.size() > shown_.size() && text.compare(0, shown_.size(), shown_) == 0) {
            if (code_.size() <= savecode::kMaxCodeChars) code_.append(text, shown_.size(), std::string::npos);
        } else {
            // The shortened text was edited: the kept code goes, and the field starts afresh.
            code_.clear();
            shown_.clear();
            if (inputCode && !text.empty()) inputCode->SetTextWithoutNotify("");
            return;
        }
    } else if (text.size() > kShownLetters * 2) {
        code_ = text;
    }
    if (code_.empty()) return;
    shown_ = code_.substr(0, kShownLetters) + "… (" + std::to_string(code_.size()) + " letters)";
    // Set without notifying, or the shortened text would come back here as an edit and clear the
    // kept code.
    if (inputCode) inputCode->SetTextWithoutNotify(shown_);
}

const std::string& TransferUI::Code() const {
    // Gives the returned reference something lasting to point at when there is no field.
    static const std::string kNone;
    if (!code_.empty()) return code_;
    return inputCode ? inputCode->text() : kNone;
}

void TransferUI::Open() {
    checked_.reset();
    code_.clear();
    shown_.clear();
    if (inputCode) inputCode->SetTextWithoutNotify("");
    SetText(txtMessage, kHint);
    ShowAsking(false);
    UIAnimation* anim = gameObject().GetComponent<UIAnimation>();
    gameObject().SetActive(true);
    if (anim) anim->ShowUI(true);
}

void TransferUI::Check() {
    // Dropped first, so every refusal below leaves nothing for Yes to stage.
    checked_.reset();
    std::string code = Code();
    if (code.empty()) {
        // An empty field reads the code the export left in the data folder.
        eng::NamedRead read = TheStorage().ReadNamed(savecode::kExportFile, savecode::kMaxCodeChars);
        if (read.status != eng::NamedRead::Status::Read) {
            SetText(txtMessage, "Paste a code first (there is no " + std::string(savecode::kExportFile) +
                                    " in the game's folder)");
            ShowAsking(false);
            return;
        }
        code = std::move(read.bytes);
    }
    savecode::Decoded decoded = savecode::Decode(code);
    if (!decoded.set) {
        SetText(txtMessage, "This code cannot be used: " + decoded.error + ".");
        ShowAsking(false);
        return;
    }
    SetText(txtMessage, SummaryText(decoded.summary));
    checked_ = std::move(decoded.set);
    ShowAsking(true);
}

void TransferUI::Yes() {
    if (!checked_) return;
    // The relaunch after this frame writes it, once this world can no longer save over it.
    savecode::Stage(std::move(*checked_));
    // Moving from the set does not empty the optional; without the reset a second Yes would stage
    // the moved-from set.
    checked_.reset();
    ShowAsking(false);
    SetText(txtMessage, "Loading this progress…");
}

// The code itself is kept, so the same one can be checked again.
void TransferUI::No() {
    checked_.reset();
    SetText(txtMessage, kHint);
    ShowAsking(false);
}

void TransferUI::Exit() {
    checked_.reset();
    UIAnimation::Close(gameObject());
}

// The question with its two buttons and the field with its check button take turns, so the code
// cannot be edited while the answer is awaited.
void TransferUI::ShowAsking(bool asking) {
    if (txtAsk) txtAsk->gameObject().SetActive(asking);
    SetShown(btnYes, asking);
    SetShown(btnNo, asking);
    SetShown(btnCheck, !asking);
    if (inputCode) inputCode->gameObject().SetActive(!asking);
}
