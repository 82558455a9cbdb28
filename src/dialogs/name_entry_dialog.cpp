/*
 * Runs a one-line text entry whose behaviour comes from a table row instead of from separate
 * dialog classes. NameEntryDialog looks up the row by template name, picks the starting text and
 * hands both to NameEntryProcedure, which fills the field and, on OK, cuts, checks and stores the
 * entry. The Target of the row steers both ends: where the starting text is read and where the
 * result is written.
 */
#include "dialogs/name_entry_dialog.h"

#include <array>
#include <string>

#include "dialogs/dialog_procedure.h"
#include "platform/dos/dos.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

// Source and destination differ for kSelectionSlot1: the text starts as FileMask but is stored in
// the SelectionList, so FileMask itself keeps its value.
enum class NameTarget { kSelectionSlot1, kMacroName, kArchiveName };

struct NameRule {
    std::string_view Template;
    std::size_t Limit;
    bool EmptyAccepted;
    NameTarget Target;
};

// Template names stand here in upper case because RuleOf raises the requested name to upper case
// before it compares.
constexpr std::array<NameRule, 3> kNameRules = {{
    {"DATEI_MASKE_LESEN", 12, false, NameTarget::kSelectionSlot1},
    {"MAKRO_NAME_LESEN", 55, false, NameTarget::kMacroName},
    {"ARCHIV_NAME_LESEN", 8, true, NameTarget::kArchiveName},
}};

const NameRule* RuleOf(std::string_view templateName) {
    const std::string name = dos::UpperAscii(templateName);
    for (const auto& rule : kNameRules)
        if (rule.Template == name)
            return &rule;
    return nullptr;
}

std::string InitialText(const Kofra& k, NameTarget target) {
    switch (target) {
        case NameTarget::kSelectionSlot1:
            return k.State.FileMask.Str();
        case NameTarget::kMacroName:
            return k.State.MacroName.Str();
        case NameTarget::kArchiveName:
            return k.State.ArchiveName.Str();
    }
    return {};
}

class NameEntryProcedure : public DialogProcedure {
  public:
    NameEntryProcedure(Kofra& k, const NameRule& rule, std::string initial,
                       std::uint16_t helpContext)
        : DialogProcedure(k, helpContext), rule_(rule), initial_(std::move(initial)) {}

    bool OnInit(win::Dialog& dialog) override {
        dialog.LimitText(kEditField, int(rule_.Limit));
        // The starting text is cut here as well, since an edit control's limit in Windows applies
        // to typing and not to text set by the program.
        dialog.SetDlgItemText(kEditField, initial_.substr(0, rule_.Limit));
        return true;
    }

  protected:
    bool Accept(win::Dialog& dialog) override {
        std::string text = dialog.GetDlgItemText(kEditField);
        // Without a line break find_first_of gives npos and the whole text is kept. With a limit
        // of 8, "ARCHIVES95\r\nX" first becomes "ARCHIVES95", then "ARCHIVES"; a text that starts
        // with a line break counts as empty.
        text = text.substr(0, text.find_first_of("\r\n")).substr(0, rule_.Limit);
        if (text.empty() && !rule_.EmptyAccepted)
            return false;
        switch (rule_.Target) {
            case NameTarget::kSelectionSlot1:
                context_.SelectionList.Set(1, text);
                break;
            case NameTarget::kMacroName:
                context_.State.MacroName = text;
                break;
            case NameTarget::kArchiveName:
                context_.State.ArchiveName = text;
                break;
        }
        return true;
    }

  private:
    // Refers to a row of kNameRules, which exists for the whole run of the program, so the
    // reference outlives the dialog.
    const NameRule& rule_;
    std::string initial_;
};

}  // namespace

int NameEntryDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                    std::uint16_t helpContext, std::optional<std::string_view> initialText) {
    const NameRule* rule = RuleOf(templateName);
    if (!rule)
        return kDialogFailed;
    // An initialText that is given but empty still replaces the stored text; the State is read
    // only when none was given.
    std::string initial = initialText ? std::string(*initialText) : InitialText(k, rule->Target);
    NameEntryProcedure procedure(k, *rule, std::move(initial), helpContext);
    return RunDialog(owner, templateName, procedure);
}

}  // namespace kofra
