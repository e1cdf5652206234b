// transfer_ui.h: carrying the progress out and back in, from the settings panel.
//
// Export writes the whole save set as one code to a text file in the data folder (the path is
// shown). Import takes a code typed or pasted into its field (an empty field reads that file),
// checks it all through and shows whose progress it holds, then asks before replacing; the YES
// stages the set and the game relaunches on it after this frame. Nothing is written before the
// YES, and a refused code only says why.
#pragma once
#include "engine/object.h"
#include "engine/task.h"
#include "engine/ui_fwd.h"
#include "save/save_code.h"

#include <optional>
#include <string>

class TransferUI : public eng::Component {
public:
    eng::InputField* inputCode = nullptr;
    eng::Text* txtMessage = nullptr;  // what the check found: the progress held, or why it is refused
    eng::Text* txtAsk = nullptr;      // the question before replacing
    eng::Button* btnCheck = nullptr;
    eng::Button* btnYes = nullptr;
    eng::Button* btnNo = nullptr;
    eng::Text* txtExported = nullptr; // on the settings card: where the export went, or why it did not

    static constexpr const char* kAsk = "Replace your progress with this one?";
    static constexpr const char* kHint = "Or leave it empty to use your last export";

    // The settings panel's EXPORT: what the player has now is saved, and once those saves are out
    // (the next frame; the task runs on `owner`, the shown settings panel) the code goes to the
    // file, the path (or the failure) shown.
    void Export(eng::Component& owner);
    // The code of what the folder holds now, to the file.
    void ExportNow();
    // ExportNow a frame later, once the saves of this frame are out.
    eng::Task ExportWhenSaved();
    // The settings panel's IMPORT: the panel opens empty, waiting for a code.
    void Open();
    // The field's text changed. A long code is kept here and the field shows its start and its
    // length only (a code is tens of thousands of letters); what is typed after it is added to it.
    void OnCodeChanged(const std::string& text);
    // The code the check reads: the one kept, or what the field holds.
    const std::string& Code() const;
    void Check();
    void Yes();
    void No();
    void Exit();

    // What a good code holds, as the panel shows it.
    static std::string SummaryText(const savecode::Summary& summary);

private:
    void ShowAsking(bool asking);
    std::optional<savecode::SaveSet> checked_;
    std::string code_;  // a long code taken from the field
    std::string shown_; // what the field shows of it
};
