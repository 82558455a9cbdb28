/*
 * Lets the user pick an external program by button and admits the pick only if the program is
 * available. Button positions, table indexes and stored choices are the same number, so the tables
 * below tie the templates to the saved settings. ProgramChoiceProcedure serves the general packer
 * and unpacker templates through RunProgramChoice, while two smaller procedures handle CRUSH's
 * companion, which is kept as flags in the option words. A click updates the display and a working
 * value in the procedure; the calling function copies that value out after RunDialog returns,
 * under its own rule for the end code.
 */
#include "dialogs/program_choice_dialog.h"

#include <array>
#include <optional>
#include <string>

#include "dialogs/dialog_procedure.h"
#include "platform/dos/codepage.h"
#include "platform/win/dialog.h"
#include "settings/app_state.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

const std::string kNotAvailableText = ">- Programm nicht verfügbar! -<"_ansi;
const std::string kNotAllowedText = ">- Programmaufruf wäre unzulässig, Infos unter F1! -<"_ansi;
const std::string kPleaseChooseText = "Bitte wählen Sie."_ansi;

// The position in these two tables is the value callers store as the choice and the offset of the
// button from kFirstChoice. Reordering or inserting entries would change what existing choices and
// template buttons mean.
constexpr std::array<ProgramId, 6> kPackers = {kPkzip, kArj, kLharc, kLha, kSqz, kCrush};
constexpr std::array<ProgramId, 8> kUnpackers = {kPkunzip, kArj,     kLharc, kLha,
                                                 kSqz,     kUncrush, kDiet,  kUnlzexe};
// CRUSH's companions, for words 1 to 3 of its pack options.
constexpr std::array<ProgramId, 3> kCrushUnpackers = {kPkunzip, kArj, kLha};
// Runs parallel to kCrushUnpackers, because both are indexed by the same option words: word 1
// means PKZIP when packing and PKUNZIP when unpacking.
constexpr std::array<ProgramId, 3> kCrushPackers = {kPkzip, kArj, kLha};

// A packer or unpacker dialog: the buttons 101 upwards stand for the programs of its kind.
class ProgramChoiceProcedure : public DialogProcedure {
  public:
    // Selects the program table and decides whether crushAllowed_ matters, which it does for
    // packers alone.
    enum class Kind { kPacker, kUnpacker };

    ProgramChoiceProcedure(Kofra& k, Kind kind, std::uint16_t choice, bool crushAllowed,
                           ProgramId excluded, std::uint16_t helpContext)
        : DialogProcedure(k, helpContext),
          Choice(choice),
          kind_(kind),
          crushAllowed_(crushAllowed),
          excluded_(excluded) {}

    // Show answers whether it set the focus. The inverted result follows the Windows rule for
    // dialog initialisation: false keeps the system from moving the focus to its default control.
    bool OnInit(win::Dialog& dialog) override { return !Show(dialog, Choice); }

    // Working copy of the caller's choice. It may start outside the table, and it may name a
    // program that is not available; Accept judges it on OK.
    std::uint16_t Choice;

  protected:
    bool Accept(win::Dialog& dialog) override {
        (void)dialog;
        // A choice outside the table, such as 6 with the six packers, selects no program, so there
        // is nothing to check and OK closes the dialog with the value unchanged.
        if (Choice >= unsigned(Programs()))
            return true;
        // The excluded program is only shown as not available; OK takes it when installed.
        return Available(Choice, false);
    }

    void OnControl(win::Dialog& dialog, int control, int notification) override {
        (void)notification;
        // Control 103 gives index 2, which is LHARC in both tables.
        const int index = control - kFirstChoice;
        if (index < 0 || index >= Programs())
            return;
        // Several templates share this class, so a program's number may have no button or belong
        // to another kind of control; such notifications are ignored.
        const win::Control* button = dialog.Item(control);
        if (!button || button->Kind() != win::ControlKind::kRadioButton)
            return;
        Show(dialog, index);
        // Stored even when Show found the program unavailable. OK then keeps the dialog open until
        // another choice is made, rather than falling back to the earlier one without notice.
        Choice = static_cast<std::uint16_t>(index);
    }

  private:
    int Programs() const {
        return kind_ == Kind::kPacker ? int(kPackers.size()) : int(kUnpackers.size());
    }
    ProgramId ProgramOf(int index) const {
        return kind_ == Kind::kPacker ? kPackers[index] : kUnpackers[index];
    }
    // Show passes true for withExclusion and Accept passes false; that one difference makes the
    // excluded program look unavailable and yet be accepted.
    bool Available(int index, bool withExclusion) const {
        const ProgramId id = ProgramOf(index);
        if (!context_.Programs.IsAvailable(id))
            return false;
        if (kind_ == Kind::kPacker && id == kCrush && !crushAllowed_)
            return false;
        return !(withExclusion && id == excluded_);
    }

    // Shows choice k; answers whether a button got the focus.
    bool Show(win::Dialog& dialog, int k) {
        // Clearing every button first leaves at most one checked, and none when the choice turns
        // out to be unavailable.
        for (int i = 0; i < Programs(); ++i)
            if (dialog.Item(kFirstChoice + i))
                dialog.CheckDlgButton(kFirstChoice + i, false);
        // With no valid choice the label keeps the text it had.
        if (k < 0 || k >= Programs())
            return false;
        if (Available(k, true)) {
            bool focused = false;
            // A program without a button in this template still gets its path shown, but Show
            // answers false because no focus was set.
            if (dialog.Item(kFirstChoice + k)) {
                dialog.CheckDlgButton(kFirstChoice + k, true);
                dialog.SetFocus(kFirstChoice + k);
                focused = true;
            }
            dialog.SetDlgItemText(kProgramPathLabel, context_.Programs.PathOf(ProgramOf(k)));
            return focused;
        }
        const ProgramId id = ProgramOf(k);
        // The "not allowed" text is kept for a CRUSH that is installed but barred by the caller. A
        // missing CRUSH, or an excluded program, gets the "not available" text.
        const bool refusedCrush = kind_ == Kind::kPacker && id == kCrush && !crushAllowed_ &&
                                  context_.Programs.IsAvailable(id);
        dialog.SetDlgItemText(kProgramPathLabel,
                              refusedCrush ? kNotAllowedText : kNotAvailableText);
        return false;
    }

    Kind kind_;
    bool crushAllowed_;
    ProgramId excluded_;
};

int RunProgramChoice(Kofra& k, win::Window& owner, std::string_view templateName,
                     ProgramChoiceProcedure::Kind kind, std::uint16_t& choice, bool crushAllowed,
                     ProgramId excluded, std::uint16_t helpContext) {
    ProgramChoiceProcedure procedure(k, kind, choice, crushAllowed, excluded, helpContext);
    const int code = RunDialog(owner, templateName, procedure);
    if (code == kDialogOk)
        choice = procedure.Choice;
    return code;
}

// WELCHER_ENTPACKER_FUER_CRUSH: buttons 101 to 103 for PKUNZIP, ARJ and LHA.
class CrushUnpackerProcedure : public DialogProcedure {
  public:
    CrushUnpackerProcedure(Kofra& k, const PackOptionSet& options, std::uint16_t helpContext)
        : DialogProcedure(k, helpContext) {
        // A later word overrides an earlier one: words 0, 1, 0, 1 set Choice to 0 and then to 2,
        // which is LHA. If none of the three is 1, Choice stays empty.
        for (int i = 0; i < 3; ++i)
            if (options.Words[1 + i] == 1)
                Choice = i;
    }

    bool OnInit(win::Dialog& dialog) override {
        if (!Choice)
            return true;
        return !Show(dialog, *Choice);
    }

    // Empty means no archiver is chosen, which is a valid state here: OK accepts it.
    std::optional<int> Choice;

  protected:
    bool Accept(win::Dialog& dialog) override {
        (void)dialog;
        return !Choice || context_.Programs.IsAvailable(kCrushUnpackers[*Choice]);
    }

    void OnControl(win::Dialog& dialog, int control, int notification) override {
        (void)notification;
        const int index = control - kFirstChoice;
        if (index < 0 || index >= int(kCrushUnpackers.size()))
            return;
        Show(dialog, index);
        // As in ProgramChoiceProcedure, an unavailable program becomes the choice too, and Accept
        // then refuses OK.
        Choice = index;
    }

  private:
    // Expects k from 0 to 2 and does not check it; the constructor and the range test in OnControl
    // see to that.
    bool Show(win::Dialog& dialog, int k) {
        for (int i = 0; i < int(kCrushUnpackers.size()); ++i)
            dialog.CheckDlgButton(kFirstChoice + i, false);
        const ProgramId id = kCrushUnpackers[k];
        if (!context_.Programs.IsAvailable(id)) {
            dialog.SetDlgItemText(kProgramPathLabel, kNotAvailableText);
            return false;
        }
        dialog.CheckDlgButton(kFirstChoice + k, true);
        dialog.SetFocus(kFirstChoice + k);
        dialog.SetDlgItemText(kProgramPathLabel, context_.Programs.PathOf(id));
        return true;
    }
};

// CRUSH_PACKOPTIONEN: box 101 DeleteSources, boxes 102 to 104 the companion PKZIP, ARJ, LHA.
class CrushOptionsProcedure : public DialogProcedure {
  public:
    CrushOptionsProcedure(Kofra& k, const PackOptionSet& options, std::uint16_t helpContext)
        : DialogProcedure(k, helpContext), Options(options) {}

    bool OnInit(win::Dialog& dialog) override {
        // Words 0 to 3 line up with boxes 101 to 104, so one index serves both.
        for (int i = 0; i < 4; ++i)
            dialog.CheckDlgButton(kFirstChoice + i, Options.Words[i] != 0);
        // The last companion word set wins; one whose program is missing says so rather
        // than show a path from outside the table.
        std::string label = kPleaseChooseText;
        for (int i = 0; i < 3; ++i)
            if (Options.Words[1 + i] == 1)
                label = context_.Programs.IsAvailable(kCrushPackers[i])
                            ? context_.Programs.PathOf(kCrushPackers[i])
                            : kNotAvailableText;
        dialog.SetDlgItemText(kProgramPathLabel, label);
        return true;
    }

    // A copy that the clicks change freely; CrushOptionsDialog writes it back on OK, and otherwise
    // the changes are dropped with the procedure.
    PackOptionSet Options;

  protected:
    void OnControl(win::Dialog& dialog, int control, int notification) override {
        (void)notification;
        if (control == kFirstChoice) {
            std::uint16_t& word = Options.Words[0];
            // Any nonzero word counts as set and becomes 0, so after a click the word is 0 or 1.
            // The box is then drawn from the word, which keeps the two in step.
            word = word == 0 ? 1 : 0;
            dialog.CheckDlgButton(control, word != 0);
            return;
        }
        // Box 102 gives 0 and box 104 gives 2. Other controls fall outside the range and are
        // ignored.
        const int companion = control - kFirstChoice - 1;
        if (companion < 0 || companion >= int(kCrushPackers.size()))
            return;
        const ProgramId id = kCrushPackers[companion];
        if (!context_.Programs.IsAvailable(id)) {
            // The clicked box is cleared and the option words stay as they are, so an earlier
            // companion remains chosen with its box checked.
            dialog.CheckDlgButton(control, false);
            dialog.SetDlgItemText(kProgramPathLabel, kNotAvailableText);
            return;
        }
        dialog.SetFocus(control);
        // Sets one word and clears the other two. Clicking the current companion again leaves it
        // set, so a click never ends with no companion.
        for (int i = 0; i < 3; ++i) {
            Options.Words[1 + i] = i == companion ? 1 : 0;
            dialog.CheckDlgButton(kFirstChoice + 1 + i, i == companion);
        }
        dialog.SetDlgItemText(kProgramPathLabel, context_.Programs.PathOf(id));
    }
};

}  // namespace

ProgramId PackerOfChoice(int choice) {
    return choice >= 0 && choice < int(kPackers.size()) ? kPackers[choice] : kNoProgram;
}

ProgramId UnpackerOfChoice(int choice) {
    return choice >= 0 && choice < int(kUnpackers.size()) ? kUnpackers[choice] : kNoProgram;
}

// Passing kNoProgram as the excluded program switches the exclusion off.
int PackerChoiceDialog(Kofra& k, win::Window& owner, std::uint16_t& packerChoice, bool crushAllowed,
                       std::uint16_t helpContext) {
    return RunProgramChoice(k, owner, kWelcherPackerFuerAndere,
                            ProgramChoiceProcedure::Kind::kPacker, packerChoice, crushAllowed,
                            kNoProgram, helpContext);
}

int ConvertTargetChoiceDialog(Kofra& k, win::Window& owner, std::uint16_t& convertTargetChoice,
                              ProgramId excludedProgram, std::uint16_t helpContext) {
    // CRUSH is allowed unconditionally as a conversion target, so the exclusion is the one extra
    // restriction, and that affects the display alone.
    return RunProgramChoice(k, owner, kWelcherPackerFuerKonvert,
                            ProgramChoiceProcedure::Kind::kPacker, convertTargetChoice, true,
                            excludedProgram, helpContext);
}

int UnpackerChoiceDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                         std::uint16_t& choice, std::uint16_t helpContext) {
    return RunProgramChoice(k, owner, templateName, ProgramChoiceProcedure::Kind::kUnpacker, choice,
                            true, kNoProgram, helpContext);
}

int CrushUnpackerDialog(Kofra& k, win::Window& owner, PackOptionSet& crushOptions,
                        std::uint16_t helpContext) {
    CrushUnpackerProcedure procedure(k, crushOptions, helpContext);
    const int code = RunDialog(owner, kWelcherEntpackerFuerCrush, procedure);
    // An empty optional equals no int, so without a choice all three words become 0. Because this
    // runs for any end code, a click on LHA followed by a cancel still leaves 0, 0, 1, and several
    // words set beforehand shrink to the last one.
    for (int i = 0; i < 3; ++i)
        crushOptions.Words[1 + i] = procedure.Choice == i ? 1 : 0;
    return code;
}

int CrushOptionsDialog(Kofra& k, win::Window& owner, PackOptionSet& crushOptions,
                       std::uint16_t helpContext) {
    CrushOptionsProcedure procedure(k, crushOptions, helpContext);
    const int code = RunDialog(owner, kCrushPackOptionen, procedure);
    if (code == kDialogOk)
        crushOptions = procedure.Options;
    return code;
}

}  // namespace kofra
