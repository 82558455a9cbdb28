/*
 * Runs a dialog of up to four boxes over a copy of the caller's flag words and keeps boxes that
 * exclude each other from being set together. OnInit shows the words, and each click changes them
 * in OnControl, which asks FlagsExclusion for the further words to clear. The rules are a constant
 * table keyed by template name. FlagsDialog copies the words back only on OK, so any other end
 * code leaves the caller's record unchanged.
 */
#include "dialogs/flags_dialog.h"

#include <array>

#include "dialogs/dialog_procedure.h"
#include "platform/dos/dos.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

// Box(101) is 1, Box(103) is 4 and Box(104) is 8, matching the bit tested for word i in OnControl.
constexpr unsigned Box(int number) {
    return 1u << (number - kFirstChoice);
}

struct ExclusionRule {
    std::string_view Template;
    std::array<unsigned, 4> Clears;  // for a click on 101 to 104
};

// Entry i is for a click on box 101 + i. The exclusions are mutual: 103 stands alone, and 102 and
// 104 exclude each other, so 101 can be combined with either of them. A change to one entry needs
// its counterpart changed too.
constexpr unsigned kPackerFourWords[4] = {
    Box(103),
    Box(103) | Box(104),
    Box(101) | Box(102) | Box(104),
    Box(102) | Box(103),
};
constexpr unsigned kPackerThreeWords[4] = {Box(103), Box(103), Box(101) | Box(102), 0};
// Clicking the box that is set clears it as well, so none of the three may remain set.
constexpr unsigned kOneOfThree[4] = {Box(102) | Box(103), Box(101) | Box(103), Box(101) | Box(102),
                                     0};

constexpr std::array<unsigned, 4> Rule(const unsigned (&c)[4]) {
    return {c[0], c[1], c[2], c[3]};
}

// Names must be in upper case here, because FlagsExclusion raises the name it is given before
// comparing.
constexpr std::array<ExclusionRule, 6> kExclusions = {{
    {"PKZIP_PACKOPTIONEN", Rule(kPackerFourWords)},
    {"ARJ_PACKOPTIONEN", Rule(kPackerFourWords)},
    {"LHARC_PACKOPTIONEN", Rule(kPackerThreeWords)},
    {"LHA_PACKOPTIONEN", Rule(kPackerThreeWords)},
    {"SQZ_PACKOPTIONEN", Rule(kPackerThreeWords)},
    {"PROTOKOLL_OPTIONEN", Rule(kOneOfThree)},
}};

bool IsFlagBox(const win::Control* c) {
    return c && (c->Kind() == win::ControlKind::kCheckBox ||
                 c->Kind() == win::ControlKind::kRadioButton);
}

class FlagsProcedure : public DialogProcedure {
  public:
    FlagsProcedure(Kofra& k, std::string templateName, const FlagWords& flags,
                   std::uint16_t helpContext)
        : DialogProcedure(k, helpContext), Flags(flags), template_(std::move(templateName)) {}

    bool OnInit(win::Dialog& dialog) override {
        for (int i = 0; i < 4; ++i)
            if (IsFlagBox(dialog.Item(kFirstChoice + i)))
                dialog.CheckDlgButton(kFirstChoice + i, Flags[std::size_t(i)] != 0);
        return true;
    }

    FlagWords Flags;

  protected:
    void OnControl(win::Dialog& dialog, int control, int notification) override {
        (void)notification;
        const int index = control - kFirstChoice;
        if (index < 0 || index >= 4 || !IsFlagBox(dialog.Item(control)))
            return;
        dialog.SetFocus(control);
        std::uint16_t& word = Flags[std::size_t(index)];
        // A word of 5 shows as checked and becomes 0 on a click; without a click it stays 5 and is
        // not reduced to 1.
        word = word == 0 ? 1 : 0;
        dialog.CheckDlgButton(control, word != 0);
        // The exclusions apply whether the click set the word or cleared it.
        const unsigned clears = FlagsExclusion(template_, control);
        for (int i = 0; i < 4; ++i) {
            if ((clears & (1u << i)) == 0)
                continue;
            Flags[std::size_t(i)] = 0;
            if (IsFlagBox(dialog.Item(kFirstChoice + i)))
                dialog.CheckDlgButton(kFirstChoice + i, false);
        }
    }

  private:
    std::string template_;
};

}  // namespace

unsigned FlagsExclusion(std::string_view templateName, int box) {
    const int index = box - kFirstChoice;
    if (index < 0 || index >= 4)
        return 0;
    const std::string name = dos::UpperAscii(templateName);
    for (const auto& rule : kExclusions)
        if (rule.Template == name)
            return rule.Clears[std::size_t(index)];
    return 0;
}

int FlagsDialog(Kofra& k, win::Window& owner, std::string_view templateName, FlagWords& flags,
                std::uint16_t helpContext) {
    FlagsProcedure procedure(k, std::string(templateName), flags, helpContext);
    const int code = RunDialog(owner, templateName, procedure);
    if (code == kDialogOk)
        flags = procedure.Flags;
    return code;
}

}  // namespace kofra
