#include "dialogs/macro_list_dialog.h"

#include <string>
#include <vector>

#include "dialogs/dialog_procedure.h"
#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "platform/win/dialog.h"
#include "platform/win/win_types.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

// The file names of the macro files, in directory order, whatever their attributes.
std::vector<std::string> MacroFiles(const Kofra& k) {
    std::vector<std::string> names;
    for (const dos::FindEntry& e : k.Fs.Find(k.ProgramDir + kMacroFileMask, dos::kAnyFile))
        names.push_back(e.name);
    return names;
}

// The descriptive name of a macro file: its first line cut to 55 characters, possibly
// empty; empty for a file that cannot be opened.
std::string ListedName(const std::optional<std::string>& header) {
    return header ? header->substr(0, kMacroNameLength) : std::string();
}

class MacroListProcedure : public DialogProcedure {
  public:
    using DialogProcedure::DialogProcedure;

    bool OnInit(win::Dialog& dialog) override {
        for (const std::string& name : MacroFiles(context_)) {
            std::optional<std::string> header =
                ReadMacroHeader(context_, context_.ProgramDir + name);
            if (!header)
                dialog.App().MessageBeep(win::MB_BEEP_DEFAULT);
            // Every file is listed, a short, empty or unreadable one too; an empty entry
            // chooses nothing.
            dialog.AddString(kListBox, ListedName(header));
        }
        return true;
    }

  protected:
    bool Accept(win::Dialog& dialog) override {
        const int index = dialog.GetCurSel(kListBox);
        if (index == win::LB_ERR)
            return true;
        const std::string text = dialog.GetText(kListBox, index).value_or(std::string());
        if (text.empty())
            return true;

        // Slot 1 holds the name while the files are searched for it.
        context_.SelectionList.Set(1, text);
        const std::string chosen = context_.SelectionList.Get(1);
        context_.State.ChosenMacroName = WithoutTrailingBlanks(chosen).substr(0, kMacroPathLength);
        for (const std::string& name : MacroFiles(context_)) {
            std::optional<std::string> header =
                ReadMacroHeader(context_, context_.ProgramDir + name);
            if (header && ListedName(header) == chosen)
                context_.State.ChosenMacroPath =
                    (context_.ProgramDir + name).substr(0, kMacroPathLength);
        }
        context_.SelectionList.Empty(1);
        return true;
    }
};

}  // namespace

std::optional<std::string> ReadMacroHeader(Kofra& k, std::string_view path) {
    std::unique_ptr<dos::File> file = k.Fs.Open(path, dos::OpenMode::kRead);
    if (!file)
        return std::nullopt;
    std::string line;
    if (!file->ReadLine(line, 255))
        line.clear();  // an empty file has an empty first line
    return line;
}

bool IsMacroHeader(std::string_view line) {
    constexpr std::string_view kTail = "@ECHO OFF";
    // The length test comes first because substr throws when its start lies past the end. A header
    // thus has at least 55 + 9 = 64 characters, which also gives callers a full 55-character name;
    // what follows "@ECHO OFF" is ignored, and the case must match.
    return line.size() >= kMacroNameLength + kTail.size() &&
           line.substr(kMacroNameLength, kTail.size()) == kTail;
}

std::string WithoutTrailingBlanks(std::string_view text) {
    // For "AB  " the end moves from 4 to 2; a text of blanks alone ends at 0 and gives an empty
    // string.
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(0, end));
}

int MacroListDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                    std::uint16_t helpContext) {
    MacroListProcedure procedure(k, helpContext);
    return RunDialog(owner, templateName, procedure);
}

}  // namespace kofra
