// The template table: captions and sizes, the controls each family relies on, lookup.
#include <set>

#include <gtest/gtest.h>

#include "dialogs/dialog_procedure.h"
#include "dialogs/dialog_templates.h"
#include "platform/dos/codepage.h"

using namespace std::string_literals;

namespace {

using win::ControlKind;

// One row of the expected table. Captions with umlauts are written with _ansi, because they are
// compared byte for byte with those of the templates.
struct Expected {
    const char* Name;
    std::string Caption;
    int Width;
    int Height;
};

const std::vector<Expected>& ExpectedTemplates() {
    // Built once, on the first call, and handed out by reference. The order of the rows does not
    // matter, since the test looks each template up by name.
    static const std::vector<Expected> t = {
        {"ABOUTBOX", "Autoreninfo", 130, 70},
        {"ALLE_ODER_MASKE", "Alle Dateien oder nur bestimmte packen?", 200, 150},
        {"ANDERE_ARCHIVE_WAEHLEN", "Bitte wählen Sie die Archive/das Archiv."_ansi, 200, 150},
        {"ANDERE_DATEIEN_WAEHLEN", "Wählen Sie die Dateien"_ansi, 200, 150},
        {"ARCHIV_NAME_LESEN", "Bitte den Namen des Archives OHNE Suffix eingeben", 200, 151},
        {"ARJ_PACKOPTIONEN", "Bestimmen Sie die Optionen.", 225, 200},
        {"CRUSH_PACKOPTIONEN", "Bestimmen Sie die Optionen.", 225, 200},
        {"DATEIEN_AUS_ARCHIV_WAEHLEN", "Welche Dateien dekomprimieren?", 300, 200},
        {"DATEIEN_MASKE_KOMPLETT", "Wie sollen die Dateien bestimmt werden?", 200, 150},
        {"DATEIEN_SUCH_DIALOG", "Zu welchem Verzeichnis wechseln?", 300, 200},
        {"DATEI_MASKE_LESEN", "Dateimaske eingeben", 200, 150},
        {"EXE_DATEIEN_WAEHLEN", "Wählen Sie die EXE-Dateien"_ansi, 200, 150},
        {"HOLENACHENTPACKPFAD", "Wo sollen die Dateien abgelegt werden?", 225, 200},
        {"HOLENACHPACKPFAD", "Wo soll das Archiv abgelegt werden?", 225, 200},
        {"HOLEZUENTPACKPFAD", "Laufwerk und Pfad des Archives wählen."_ansi, 225, 200},
        {"HOLEZUPACKPFAD", "Laufwerk und Pfad der zu packenden Dateien wählen"_ansi, 225, 200},
        {"LHARC_PACKOPTIONEN", "Bestimmen Sie die Optionen.", 225, 200},
        {"LHA_PACKOPTIONEN", "Bestimmen Sie die Optionen.", 225, 200},
        {"MAKROS_ZUM_AUSFUEHREN_WAEHLEN", "Welches Makro ausführen?"_ansi, 300, 200},
        {"MAKROS_ZUM_LOESCHEN_WAEHLEN", "Welches Makro löschen?"_ansi, 300, 200},
        {"MAKRO_NAME_LESEN", "Den beschreibenden Makronamen eingeben", 200, 150},
        {"MASKE_KOMPLETT", "Alle Dateien oder nur bestimmte entpacken?", 200, 150},
        {"NACH_EXE_ODER_ANDERES", "Nach was konvertieren?", 200, 150},
        {"PFADE_OPTIONEN_NAMEN", "Was soll gespeichert werden?", 200, 150},
        {"PKZIP_PACKOPTIONEN", "Bestimmen Sie die Optionen.", 225, 200},
        {"PROTOKOLL_LESEN", "Die Protokolldatei einsehen.", 300, 225},
        {"PROTOKOLL_OPTIONEN", "Was soll protokolliert werden?", 200, 150},
        {"SQZ_PACKOPTIONEN", "Bestimmen Sie die Optionen.", 225, 200},
        {"WAEHLEN_MASKE_VERZ", "Bitte bestimmen Sie, wie die Dateien spezifiziert werden.", 200,
         150},
        {"WELCHEDATENPACKEN", "Art der Dateien wählen"_ansi, 200, 150},
        {"WELCHER_ENTPACKER_FUER_ALLE", "Mit welchem Programm dekomprimieren?", 225, 200},
        {"WELCHER_ENTPACKER_FUER_CRUSH", "Mit welchem Programm soll CRUSH dekomprimieren?", 200,
         150},
        {"WELCHER_ENTPACKER_FUER_KONVERT", "Welches Format konvertieren?", 225, 200},
        {"WELCHER_PACKER_FUER_ANDERE", "Welches Programm verwenden?", 200, 150},
        {"WELCHER_PACKER_FUER_EXE", "Mit welchem Programm packen?", 200, 150},
        {"WELCHER_PACKER_FUER_KONVERT", "In welches Format überführen?"_ansi, 225, 200},
    };
    return t;
}

// The numbered controls of a template as "kind:id:text", in template order.
std::vector<std::string> Numbered(const win::DialogTemplate& t) {
    // The strings let a test compare kind, number, text and order in a single step. The second box
    // of PKZIP_PACKOPTIONEN, for example, becomes "check:102:Selbstextrahierendes Archiv
    // erstellen".
    std::vector<std::string> out;
    for (const auto& c : t.controls) {
        // Labels and frames without a number of their own are left out, so tests that care about
        // label texts have to walk the controls themselves.
        if (c.id <= 0)
            continue;
        // Any kind not named here comes out as "static", so a new kind of numbered control needs
        // its own branch to be told apart.
        const char* kind = c.kind == ControlKind::kPushButton    ? "push"
                           : c.kind == ControlKind::kRadioButton ? "radio"
                           : c.kind == ControlKind::kCheckBox    ? "check"
                           : c.kind == ControlKind::kEdit        ? "edit"
                           : c.kind == ControlKind::kListBox     ? "list"
                                                                 : "static";
        out.push_back(std::string(kind) + ":" + std::to_string(c.id) + ":" + c.text);
    }
    return out;
}

TEST(DialogTemplates, EveryTemplateWithItsCaptionAndSizeAndNothingElse) {
    const auto& expected = ExpectedTemplates();
    // Together with the lookups below, equal counts prove that the table holds nothing else. This
    // relies on the expected names being distinct, so a new template needs a row here as well.
    ASSERT_EQ(kofra::DialogTemplates().size(), expected.size());
    for (const auto& e : expected) {
        const win::DialogTemplate* t = kofra::FindDialogTemplate(e.Name);
        ASSERT_NE(t, nullptr) << e.Name;
        // The lookup ignores case, so finding the entry does not yet prove how its name is
        // spelled. This comparison does.
        EXPECT_EQ(t->name, e.Name);
        EXPECT_EQ(t->caption, e.Caption) << e.Name;
        EXPECT_EQ(t->width, e.Width) << e.Name;
        EXPECT_EQ(t->height, e.Height) << e.Name;
    }
}

TEST(DialogTemplates, LookupIgnoresCase) {
    for (const char* spelling : {"WelcheDatenPacken", "welchedatenpacken", "WELCHEDATENPACKEN"}) {
        const win::DialogTemplate* t = kofra::FindDialogTemplate(spelling);
        ASSERT_NE(t, nullptr) << spelling;
        EXPECT_EQ(t->name, "WELCHEDATENPACKEN") << spelling;
    }
    // The beginning of an existing name must not match, and an empty name finds nothing instead of
    // the first entry.
    EXPECT_EQ(kofra::FindDialogTemplate("WELCHEDATEN"), nullptr);
    EXPECT_EQ(kofra::FindDialogTemplate(""), nullptr);
}

// Goes through the templates themselves and not the expected table, so a newly added one is
// checked without any change here.
TEST(DialogTemplates, ControlsLieInsideTheDialogAndNumbersAreUnique) {
    for (const auto& t : kofra::DialogTemplates()) {
        std::set<int> ids;
        for (const auto& c : t.controls) {
            EXPECT_GE(c.rect.x, 0) << t.name;
            EXPECT_GE(c.rect.y, 0) << t.name;
            // The right and bottom edges may touch the border of the dialog: in one 200 wide, a
            // control at x 150 may be 50 wide but not 51.
            EXPECT_LE(c.rect.x + c.rect.w, t.width) << t.name << " " << c.text;
            EXPECT_LE(c.rect.y + c.rect.h, t.height) << t.name << " " << c.text;
            // Controls without a number may share the same id value, so only positive ids have to
            // be unique within a template.
            if (c.id > 0) {
                // The insertion reports false when the number is already in the set, which is how
                // a duplicate shows up.
                EXPECT_TRUE(ids.insert(c.id).second) << t.name << " " << c.id;
            }
        }
    }
}

TEST(DialogTemplates, ButtonsOfEachDialog) {
    for (const auto& t : kofra::DialogTemplates()) {
        std::vector<std::string> buttons;
        // The buttons keep their template order, so the comparison below also fixes the order in
        // which they are defined.
        for (const auto& s : Numbered(t))
            if (s.starts_with("push:"))
                buttons.push_back(s);
        // The usual set, which the branches below replace or extend. The viewer has no Abbruch,
        // and the path dialogs, found by the prefix HOLE, have Suchen in front of OK.
        std::vector<std::string> want = {"push:1:OK", "push:2:Abbruch", "push:998:Hilfe"};
        if (t.name == "ABOUTBOX")
            want = {"push:1:OK"};
        else if (t.name == "PROTOKOLL_LESEN")
            want = {"push:1:OK", "push:998:Hilfe"};
        else if (t.name.starts_with("HOLE"))
            want.insert(want.begin(), "push:991:Suchen");
        EXPECT_EQ(buttons, want) << t.name;
    }
}

// The numbers are what the dialog code and the test scripts address, so a renumbered control
// breaks both. In the choice dialogs button 101 plus the choice must hold: CRUSH is choice 5 and
// sits on 106.
TEST(DialogTemplates, ControlsOfTheFamilies) {
    struct Case {
        const char* Name;
        // The list must be complete and in template order, because it is compared as a whole.
        std::vector<std::string> Controls;  // numbered, without the push buttons
    };
    // The static with number 120 is empty in the template and receives the program's path or a
    // message at run time. In the path dialogs the directory list 103 comes before the file list
    // 102, so sorting these entries by number would make the comparison fail.
    const std::vector<Case> cases = {
        {"WELCHEDATENPACKEN",
         {"radio:101:Gemischte Daten komprimieren", "radio:102:Nur EXE-Dateien komprimieren"}},
        {"PKZIP_PACKOPTIONEN",
         {"check:101:"s + "Originaldateien nach dem komprimieren löschen"_ansi,
          "check:102:Selbstextrahierendes Archiv erstellen",
          "check:103:Archiv auffrischen (FRESHEN-UPDATE)",
          "check:104:Archiv auf mehrere Disketten verteilt anlegen"}},
        {"SQZ_PACKOPTIONEN",
         {"check:101:"s + "Originaldateien nach dem komprimieren löschen"_ansi,
          "check:102:Selbstextrahierendes Archiv erstellen",
          "check:103:Archiv auffrischen (FRESHEN-UPDATE)"}},
        {"CRUSH_PACKOPTIONEN",
         {"check:101:"s + "Originaldateien nach dem komprimieren löschen"_ansi,
          "check:102:CRUSH mit PKZIP verwenden", "check:103:CRUSH mit ARJ verwenden",
          "check:104:CRUSH mit LHA verwenden", "static:120:"}},
        {"PROTOKOLL_OPTIONEN",
         {"radio:101:Alle Aktionen protokollieren", "radio:102:Nur bei Makroaufzeichnung prot.",
          "radio:103:Nichts protokollieren"}},
        {"WELCHER_PACKER_FUER_ANDERE",
         {"radio:101:PKZIP", "radio:102:ARJ", "radio:103:LHARC", "radio:104:LHA", "radio:105:SQZ",
          "radio:106:CRUSH", "static:120:"}},
        {"WELCHER_ENTPACKER_FUER_KONVERT",
         {"radio:101:(.ZIP) - PKUNZIP", "radio:102:(.ARJ) - ARJ", "radio:103:(.LZH) - LHARC",
          "radio:104:(.LZH) - LHA", "radio:105:(.SQZ) - SQZ", "static:120:"}},
        {"DATEI_MASKE_LESEN", {"edit:100:"}},
        {"PROTOKOLL_LESEN", {"list:101:"}},
        {"HOLEZUENTPACKPFAD", {"edit:100:", "static:101:", "list:103:", "list:102:"}},
    };
    for (const auto& c : cases) {
        const auto* t = kofra::FindDialogTemplate(c.Name);
        ASSERT_NE(t, nullptr) << c.Name;
        std::vector<std::string> got;
        for (const auto& s : Numbered(*t))
            if (!s.starts_with("push:"))
                got.push_back(s);
        EXPECT_EQ(got, c.Controls) << c.Name;
    }
}

// The four path dialogs share one layout and differ in the label over their files: "Archive:"
// where an archive is looked for, "Dateien:" in the other three.
TEST(DialogTemplates, PathDialogTextsAndListStyles) {
    for (const char* name :
         {"HOLEZUPACKPFAD", "HOLENACHPACKPFAD", "HOLEZUENTPACKPFAD", "HOLENACHENTPACKPFAD"}) {
        const auto* t = kofra::FindDialogTemplate(name);
        ASSERT_NE(t, nullptr);
        std::vector<std::string> labels;
        for (const auto& c : t->controls) {
            // Static 101 has a number and is skipped here, since it shows the current directory
            // and not a fixed label.
            if (c.kind == ControlKind::kStatic && c.id == win::kNoId)
                labels.push_back(c.text);
            if (c.kind == ControlKind::kListBox) {
                // The whole style is compared, so adding any other flag to one of these lists
                // fails the test as well.
                EXPECT_EQ(c.style, unsigned(win::kListSorted)) << name;
            }
        }
        const std::string files =
            std::string(name) == "HOLEZUENTPACKPFAD" ? "Archive:" : "Dateien:";
        EXPECT_EQ(labels,
                  (std::vector<std::string>{"Pfad:", "Aktueller Pfad:", "Verzeichnisse:", files}))
            << name;
    }
    const auto* archive = kofra::FindDialogTemplate("DATEIEN_AUS_ARCHIV_WAEHLEN");
    const auto* search = kofra::FindDialogTemplate("DATEIEN_SUCH_DIALOG");
    const auto* viewer = kofra::FindDialogTemplate("PROTOKOLL_LESEN");
    // Gives the style of the first list box, or 0xFFFF if the template has none. Both returns must
    // have the same type, hence the unsigned suffix.
    auto listStyle = [](const win::DialogTemplate* t) {
        for (const auto& c : t->controls)
            if (c.kind == ControlKind::kListBox)
                return c.style;
        return 0xFFFFu;
    };
    // Files in an archive are picked several at a time, so this list needs multiple selection. The
    // search list below takes a single directory and must not have it.
    EXPECT_EQ(listStyle(archive),
              unsigned(win::kListSorted | win::kListMultiSel | win::kListHScroll));
    EXPECT_EQ(listStyle(search), unsigned(win::kListSorted));
    // A sorted list would lose the file order the viewer has to show. Only these two flags are
    // ruled out, and the rest of the style is left open.
    EXPECT_EQ(listStyle(viewer) & (win::kListSorted | win::kListMultiSel), 0u);
}

TEST(DialogTemplates, ConversionKindExplainsSfx) {
    const auto* t = kofra::FindDialogTemplate("NACH_EXE_ODER_ANDERES");
    ASSERT_NE(t, nullptr);
    std::string note;
    // Holds the bottom edge of the last black frame met so far. The frame has to come before the
    // note in the template for the position check to measure against it.
    int frameBottom = 0;
    for (const auto& c : t->controls) {
        if (c.kind == ControlKind::kBlackFrame)
            frameBottom = c.rect.y + c.rect.h;
        if (c.kind == ControlKind::kStatic && c.text.find("SFX") != std::string::npos) {
            note = c.text;
            // The note may start right at the frame's bottom edge but not above it, where it would
            // overlap the framed area.
            EXPECT_GE(c.rect.y, frameBottom);
        }
    }
    // If no static mentions SFX, the note is still empty and both searches fail, so a removed
    // explanation is noticed too.
    EXPECT_NE(note.find("Selbstextrahierendes Archiv"), std::string::npos) << note;
    EXPECT_NE(note.find("(SelFeXtracting)"), std::string::npos) << note;
}

}  // namespace
