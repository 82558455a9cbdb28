/*
 * Builds the program's dialog templates in memory and finds them by name. BuildTemplates describes
 * each dialog through a helper for its kind (choice, list, name, path), and the helpers work out
 * the positions from the dialog's size and append the buttons. The list is built once, on first
 * use, and then kept, so pointers into it stay valid. The control numbers and the order of the
 * choices are shared with the dialog procedures and with the code that reads the choices, so both
 * sides have to change together.
 */
#include "dialogs/dialog_templates.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dialogs/dialog_procedure.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "settings/caption.h"

namespace kofra {

namespace {

using win::ControlKind;
using win::ControlTemplate;
using win::DialogTemplate;
using win::DlgRect;

constexpr int kMargin = 10;
constexpr int kButtonWidth = 40;
// The button row starts 20 units above the lower edge (14 for the button, 6 below it). The helpers
// that fill the space above end at height - 14 - 14, which leaves 8 units free over the buttons.
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 10;
constexpr int kTextHeight = 10;
constexpr int kEditHeight = 12;
constexpr int kChoiceHeight = 12;

ControlTemplate Control(ControlKind kind, int id, std::string text, DlgRect rect,
                        unsigned style = win::kStyleNone) {
    return ControlTemplate{kind, id, std::move(text), rect, style};
}

// A text needs a number only when a procedure writes to it later, as with the current path or the
// program path; fixed labels keep kNoId.
ControlTemplate Text(std::string text, DlgRect rect, int id = win::kNoId) {
    return Control(ControlKind::kStatic, id, std::move(text), rect);
}

// A row of push buttons centred at the bottom of the dialog.
void AddButtonRow(DialogTemplate& t, const std::vector<std::pair<int, std::string>>& buttons) {
    // Uses the template's width and height, so both must be set before. Three buttons take 3 * 40
    // + 2 * 10 = 140 units, which in a width of 200 puts them at x = 30, 80 and 130. Four take 190
    // and start at 17 in a width of 225, the half unit being dropped.
    const int n = int(buttons.size());
    const int total = n * kButtonWidth + (n - 1) * kButtonGap;
    int x = (t.width - total) / 2;
    const int y = t.height - kButtonHeight - 6;
    for (const auto& [id, text] : buttons) {
        t.controls.push_back(
            Control(ControlKind::kPushButton, id, text, {x, y, kButtonWidth, kButtonHeight}));
        x += kButtonWidth + kButtonGap;
    }
}

// These three numbers are the ones DialogProcedure::OnCommand handles itself; other controls reach
// OnControl.
void AddStandardButtons(DialogTemplate& t) {
    AddButtonRow(t, {{kOkButton, "OK"}, {kCancelButton, "Abbruch"}, {kHelpButton, "Hilfe"}});
}

// What ChoiceTemplate puts between the upper edge and the buttons. Radios and Checks fill it for
// the usual cases; a dialog with a note fills it directly.
struct ChoiceLayout {
    std::string Heading;  // text above the frame, empty for none
    ControlKind Kind = ControlKind::kRadioButton;
    std::vector<std::string> Choices;  // 101 upwards
    bool ProgramPath = false;          // "Vollständiger Programmname:" and label 120
    std::string Note;                  // a text below the frame, empty for none
};

// Radio buttons or check boxes inside one black frame, with an optional heading, the
// program path display, and OK, Abbruch, Hilfe.
DialogTemplate ChoiceTemplate(std::string name, std::string caption, int width, int height,
                              const ChoiceLayout& layout) {
    DialogTemplate t{std::move(name), std::move(caption), width, height, {}};
    // Rows of 8 units: the frame's top and bottom lines stay free of its buttons, one button
    // a row (two with room to spare), and the frame is wide enough for the longest texts.
    int y = 8;
    // y is the running upper edge of the next element. A heading moves the frame from 8 to 24;
    // without one no space is kept for it.
    if (!layout.Heading.empty()) {
        t.controls.push_back(Text(layout.Heading, {kMargin, y, width - 2 * kMargin, kTextHeight}));
        y += 16;
    }
    const int n = int(layout.Choices.size());
    // Two choices give a frame of 16 + 24 = 40 units, four give 3 * 16 + 24 = 72. From five on the
    // step halves, so that five need 4 * 8 + 24 = 56 and eight need 80.
    const int step = n <= 4 ? 16 : 8;
    const int frameHeight = (n - 1) * step + 24;
    constexpr int kFrameX = 4;
    t.controls.push_back(Control(ControlKind::kBlackFrame, win::kNoId, "",
                                 {kFrameX, y, width - 2 * kFrameX, frameHeight}));
    // The position in Choices decides the number: entry i becomes 101 + i, and ChoiceDialog hands
    // i back as the choice. Reordering the texts therefore changes what a choice means. The 24
    // units in the frame height leave 6 above the first button and 6 below the last, each button
    // being 12 high.
    for (int i = 0; i < n; ++i)
        t.controls.push_back(
            Control(layout.Kind, kFirstChoice + i, layout.Choices[i],
                    {kFrameX + 6, y + 6 + i * step, width - 2 * kFrameX - 12, kChoiceHeight}));
    y += frameHeight + 8;
    if (layout.ProgramPath) {
        t.controls.push_back(Text("Vollständiger Programmname:"_ansi,
                                  {kMargin, y, width - 2 * kMargin, kTextHeight}));
        y += 8;
        // Left empty here but numbered 120, so that the running dialog can put the path in.
        t.controls.push_back(
            Text("", {kMargin, y, width - 2 * kMargin, kTextHeight}, kProgramPathLabel));
        y += 16;
    }
    if (!layout.Note.empty()) {
        // The note gets what is left above the buttons. With two choices, no heading and a height
        // of 150 it starts at 8 + 40 + 8 = 56 and ends at 122, which gives it 66 units. A layout
        // with more above it needs a taller dialog, or the height here turns negative.
        const int bottom = height - kButtonHeight - 14;
        t.controls.push_back(Text(layout.Note, {kMargin, y, width - 2 * kMargin, bottom - y}));
    }
    AddStandardButtons(t);
    return t;
}

DialogTemplate Radios(std::string name, std::string caption, int width, int height,
                      std::vector<std::string> choices, std::string heading = "",
                      bool programPath = false) {
    // Kind keeps its default, the radio button, which ButtonCount in the choice dialog relies on.
    ChoiceLayout l;
    l.Heading = std::move(heading);
    l.Choices = std::move(choices);
    l.ProgramPath = programPath;
    return ChoiceTemplate(std::move(name), std::move(caption), width, height, l);
}

DialogTemplate Checks(std::string name, std::string caption, int width, int height,
                      std::vector<std::string> choices, bool programPath = false) {
    ChoiceLayout l;
    // ButtonCount stops at a check box, so these templates do not work with ChoiceDialog and need
    // a procedure that reads each box.
    l.Kind = ControlKind::kCheckBox;
    l.Choices = std::move(choices);
    l.ProgramPath = programPath;
    return ChoiceTemplate(std::move(name), std::move(caption), width, height, l);
}

// A heading and the list box 101 over the whole dialog, with the given buttons.
DialogTemplate ListTemplate(std::string name, std::string caption, int width, int height,
                            std::string heading, unsigned style, bool viewerButtons = false) {
    DialogTemplate t{std::move(name), std::move(caption), width, height, {}};
    t.controls.push_back(Text(std::move(heading), {kMargin, 8, width - 2 * kMargin, kTextHeight}));
    // The list starts at 22 and takes the remaining height: in a dialog 200 high it ends at 172
    // and is 150 high.
    const int top = 8 + kTextHeight + 4;
    const int bottom = height - kButtonHeight - 14;  // a free row above the buttons
    t.controls.push_back(Control(ControlKind::kListBox, kListBox, "",
                                 {kMargin, top, width - 2 * kMargin, bottom - top}, style));
    // A viewer has nothing to cancel, so it goes without "Abbruch"; the two buttons left are
    // centred anew.
    if (viewerButtons)
        AddButtonRow(t, {{kOkButton, "OK"}, {kHelpButton, "Hilfe"}});
    else
        AddStandardButtons(t);
    return t;
}

// A label and the edit field 100.
DialogTemplate NameTemplate(std::string name, std::string caption, int width, int height,
                            std::string label) {
    DialogTemplate t{std::move(name), std::move(caption), width, height, {}};
    // Puts label and field a little above the middle: a height of 150 gives 45 for the label and
    // 59 for the field. The division drops the half, so 151 gives the same places.
    const int y = height / 2 - 30;
    t.controls.push_back(Text(std::move(label), {kMargin, y, width - 2 * kMargin, kTextHeight}));
    t.controls.push_back(Control(ControlKind::kEdit, kEditField, "",
                                 {kMargin, y + kTextHeight + 4, width - 2 * kMargin, kEditHeight}));
    AddStandardButtons(t);
    return t;
}

// The directory choice: path entry, current path, directory and file lists, "Suchen".
DialogTemplate PathTemplate(std::string name, std::string caption, std::string filesTitle) {
    // The size is fixed because the positions below are plain numbers made for it. The right
    // column ends at 215, which leaves the margin of 10, and both lists end at 172, 8 units above
    // the buttons.
    DialogTemplate t{std::move(name), std::move(caption), 225, 200, {}};
    t.controls.push_back(Text("Pfad:", {kMargin, 8, 30, kTextHeight}));
    t.controls.push_back(Control(ControlKind::kEdit, kEditField, "", {42, 6, 173, kEditHeight}));
    t.controls.push_back(Text("Aktueller Pfad:", {kMargin, 24, 64, kTextHeight}));
    // In this dialog 101 is the current path and not a list box; the lists are 102 for files and
    // 103 for directories. kListBox must therefore not be used with it.
    t.controls.push_back(Text("", {78, 24, 137, kTextHeight}, kCurrentPathLabel));
    t.controls.push_back(Text("Verzeichnisse:", {kMargin, 40, 98, kTextHeight}));
    t.controls.push_back(Control(ControlKind::kListBox, kDirectoryList, "", {kMargin, 52, 98, 120},
                                 win::kListSorted));
    t.controls.push_back(Text(std::move(filesTitle), {117, 40, 98, kTextHeight}));
    t.controls.push_back(
        Control(ControlKind::kListBox, kFileList, "", {117, 52, 98, 120}, win::kListSorted));
    AddButtonRow(t, {{kSearchButton, "Suchen"},
                     {kOkButton, "OK"},
                     {kCancelButton, "Abbruch"},
                     {kHelpButton, "Hilfe"}});
    return t;
}

DialogTemplate AboutTemplate() {
    DialogTemplate t{"ABOUTBOX", "Autoreninfo", 130, 70, {}};
    // For an icon control the text is the name of the icon and is not shown as words.
    t.controls.push_back(Control(ControlKind::kIcon, win::kNoId, "STEPICON", {10, 10, 20, 20}));
    t.controls.push_back(Text(kCaption, {36, 16, 86, kTextHeight}));
    AddButtonRow(t, {{kOkButton, "OK"}});
    return t;
}

std::vector<std::string> PackOptionTexts(int count) {
    std::vector<std::string> texts = {
        "Originaldateien nach dem komprimieren löschen"_ansi,
        "Selbstextrahierendes Archiv erstellen",
        "Archiv auffrischen (FRESHEN-UPDATE)",
        "Archiv auf mehrere Disketten verteilt anlegen",
    };
    // Cuts the list from its end, so a count of 3 drops the choice of several disks and the
    // numbers 101 to 103 keep their meaning in each packer's dialog. A count above 4 would add
    // boxes without text.
    texts.resize(std::size_t(count));
    return texts;
}

std::vector<DialogTemplate> BuildTemplates() {
    // For lists from which several entries can be taken at once. Lists that offer one directory or
    // one macro use kListSorted alone.
    constexpr unsigned kMultiList = win::kListSorted | win::kListMultiSel;
    const std::string options = "Bestimmen Sie die Optionen.";
    std::vector<DialogTemplate> t;

    // The names have to be written in capitals: FindDialogTemplate converts the name it is asked
    // for, but compares it with these as they stand.
    t.push_back(AboutTemplate());
    t.push_back(Radios("ALLE_ODER_MASKE", "Alle Dateien oder nur bestimmte packen?", 200, 150,
                       {"Alle Dateien in der V-Struktur packen", "Eine Auswahlmaske angeben"}));
    t.push_back(ListTemplate("ANDERE_ARCHIVE_WAEHLEN",
                             "Bitte wählen Sie die Archive/das Archiv."_ansi, 200, 150,
                             "Archive:", kMultiList));
    t.push_back(ListTemplate("ANDERE_DATEIEN_WAEHLEN", "Wählen Sie die Dateien"_ansi, 200, 150,
                             "Dateien:", kMultiList));
    t.push_back(NameTemplate("ARCHIV_NAME_LESEN",
                             "Bitte den Namen des Archives OHNE Suffix eingeben", 200, 151,
                             "Archivname:"));
    t.push_back(Checks("ARJ_PACKOPTIONEN", options, 225, 200, PackOptionTexts(4)));
    // Has texts of its own, as its boxes 102 to 104 choose the helper packer; only 101 means the
    // same as in the other pack options. The program path is shown below the frame.
    t.push_back(
        Checks("CRUSH_PACKOPTIONEN", options, 225, 200,
               {"Originaldateien nach dem komprimieren löschen"_ansi, "CRUSH mit PKZIP verwenden",
                "CRUSH mit ARJ verwenden", "CRUSH mit LHA verwenden"},
               true));
    // kListHScroll belongs to the horizontal extent ArchiveMemberProcedure sets on opening;
    // without the style the long lines could not be scrolled sideways.
    t.push_back(ListTemplate("DATEIEN_AUS_ARCHIV_WAEHLEN", "Welche Dateien dekomprimieren?", 300,
                             200, "Dateien im Archiv:", kMultiList | win::kListHScroll));
    t.push_back(Radios(
        "DATEIEN_MASKE_KOMPLETT", "Wie sollen die Dateien bestimmt werden?", 200, 150,
        {"Dateien manuell auswählen"_ansi, "Dateimaske eingeben", "Archiv komplett entpacken"}));
    t.push_back(ListTemplate("DATEIEN_SUCH_DIALOG", "Zu welchem Verzeichnis wechseln?", 300, 200,
                             "Gefundene Dateien:", win::kListSorted));
    t.push_back(NameTemplate("DATEI_MASKE_LESEN", "Dateimaske eingeben", 200, 150, "Dateimaske:"));
    t.push_back(ListTemplate("EXE_DATEIEN_WAEHLEN", "Wählen Sie die EXE-Dateien"_ansi, 200, 150,
                             "Dateien:", kMultiList));
    t.push_back(
        PathTemplate("HOLENACHENTPACKPFAD", "Wo sollen die Dateien abgelegt werden?", "Dateien:"));
    t.push_back(
        PathTemplate("HOLENACHPACKPFAD", "Wo soll das Archiv abgelegt werden?", "Dateien:"));
    // The file list is titled "Archive:" because the convert command opens this dialog with a mask
    // such as "*.ZIP".
    t.push_back(PathTemplate("HOLEZUENTPACKPFAD", "Laufwerk und Pfad des Archives wählen."_ansi,
                             "Archive:"));
    t.push_back(PathTemplate("HOLEZUPACKPFAD",
                             "Laufwerk und Pfad der zu packenden Dateien wählen"_ansi, "Dateien:"));
    t.push_back(Checks("LHARC_PACKOPTIONEN", options, 225, 200, PackOptionTexts(3)));
    t.push_back(Checks("LHA_PACKOPTIONEN", options, 225, 200, PackOptionTexts(3)));
    t.push_back(ListTemplate("MAKROS_ZUM_AUSFUEHREN_WAEHLEN", "Welches Makro ausführen?"_ansi, 300,
                             200, "Bisher definierte Makros:", win::kListSorted));
    t.push_back(ListTemplate("MAKROS_ZUM_LOESCHEN_WAEHLEN", "Welches Makro löschen?"_ansi, 300, 200,
                             "Bisher definierte Makros:", win::kListSorted));
    t.push_back(NameTemplate("MAKRO_NAME_LESEN", "Den beschreibenden Makronamen eingeben", 200, 150,
                             "Beschreibender Makroname:"));
    // The order is the reverse of ALLE_ODER_MASKE: here 0 is the mask and 1 all files, there 0 is
    // all files and 1 the mask. A choice from one dialog must not be read as one from the other.
    t.push_back(Radios("MASKE_KOMPLETT", "Alle Dateien oder nur bestimmte entpacken?", 200, 150,
                       {"Eine Auswahlmaske angeben", "Alle Dateien dekomprimieren"}));
    {
        // Filled by hand because Radios takes no note. The order has to match convert_command.cpp,
        // where 0 is kIntoFormat and 1 is kIntoSfx.
        ChoiceLayout l;
        l.Choices = {"In anderes Format", "SFX erstellen"};
        l.Note =
            "SFX steht für ein Selbstextrahierendes Archiv (SelFeXtracting): ein Programm, "
            "das sich beim Aufruf ohne Entpacker selbst auspackt."_ansi;
        t.push_back(ChoiceTemplate("NACH_EXE_ODER_ANDERES", "Nach was konvertieren?", 200, 150, l));
    }
    t.push_back(Checks("PFADE_OPTIONEN_NAMEN", "Was soll gespeichert werden?", 200, 150,
                       {"Pfade speichern", "Optionen der Packer speichern", "Namen speichern"}));
    t.push_back(Checks("PKZIP_PACKOPTIONEN", options, 225, 200, PackOptionTexts(4)));
    // Not sorted, unlike the other lists, so the protocol keeps the order in which its lines are
    // added. The last argument asks for the viewer's buttons.
    t.push_back(ListTemplate("PROTOKOLL_LESEN", "Die Protokolldatei einsehen.", 300, 225,
                             "Das Protokoll:", win::kListHScroll, true));
    t.push_back(Radios("PROTOKOLL_OPTIONEN", "Was soll protokolliert werden?", 200, 150,
                       {"Alle Aktionen protokollieren", "Nur bei Makroaufzeichnung prot.",
                        "Nichts protokollieren"}));
    t.push_back(Checks("SQZ_PACKOPTIONEN", options, 225, 200, PackOptionTexts(3)));
    t.push_back(Radios("WAEHLEN_MASKE_VERZ",
                       "Bitte bestimmen Sie, wie die Dateien spezifiziert werden.", 200, 150,
                       {"Dateien manuell auswählen"_ansi, "Dateimaske eingeben",
                        "Verzeichnis mit Unterverzeichnissen"}));
    t.push_back(Radios("WELCHEDATENPACKEN", "Art der Dateien wählen"_ansi, 200, 150,
                       {"Gemischte Daten komprimieren", "Nur EXE-Dateien komprimieren"}));
    // Eight choices use the narrow step: heading at 8, frame from 24 to 104, program path at 120,
    // buttons at 180.
    t.push_back(Radios("WELCHER_ENTPACKER_FUER_ALLE", "Mit welchem Programm dekomprimieren?", 225,
                       200, {"PKUNZIP", "ARJ", "LHARC", "LHA", "SQZ", "UNCRUSH", "DIET", "UNLZEXE"},
                       "Dekomprimieren mit:", true));
    t.push_back(Radios("WELCHER_ENTPACKER_FUER_CRUSH",
                       "Mit welchem Programm soll CRUSH dekomprimieren?", 200, 150,
                       {"PKUNZIP", "ARJ", "LHA"}, "Dekomprimieren mit:", true));
    // The choice is the index into kSources of the convert command, so the order must be the same
    // there. The two .LZH entries differ in the program used, not in the file mask.
    t.push_back(Radios(
        "WELCHER_ENTPACKER_FUER_KONVERT", "Welches Format konvertieren?", 225, 200,
        {"(.ZIP) - PKUNZIP", "(.ARJ) - ARJ", "(.LZH) - LHARC", "(.LZH) - LHA", "(.SQZ) - SQZ"},
        "Konvertieren von", true));
    t.push_back(Radios("WELCHER_PACKER_FUER_ANDERE", "Welches Programm verwenden?", 200, 150,
                       {"PKZIP", "ARJ", "LHARC", "LHA", "SQZ", "CRUSH"},
                       "Komprimieren mit:", true));
    t.push_back(Radios("WELCHER_PACKER_FUER_EXE", "Mit welchem Programm packen?", 200, 150,
                       {"Mit DIET komprimieren", "Mit LZEXE komprimieren"}));
    // The choice is the index into kTargets. It must also list the formats in the same order as
    // the source dialog above, because ConvertArchives compares the two numbers to recognise a
    // conversion into the same format.
    t.push_back(
        Radios("WELCHER_PACKER_FUER_KONVERT", "In welches Format überführen?"_ansi, 225, 200,
               {"(.ZIP) - PKZIP", "(.ARJ) - ARJ", "(.LZH) - LHARC", "(.LZH) - LHA", "(.SQZ) - SQZ"},
               "Konvertieren nach", true));
    return t;
}

}  // namespace

const std::vector<win::DialogTemplate>& DialogTemplates() {
    // Built on the first call and never changed afterwards. That is what lets FindDialogTemplate
    // hand out pointers into the vector without giving up ownership.
    static const std::vector<win::DialogTemplate> templates = BuildTemplates();
    return templates;
}

const win::DialogTemplate* FindDialogTemplate(std::string_view name) {
    // "AboutBox" becomes "ABOUTBOX" and matches. An unknown name ends in a null pointer, which
    // RunDialog turns into kDialogFailed.
    const std::string wanted = dos::UpperAscii(name);
    for (const auto& t : DialogTemplates())
        if (t.name == wanted)
            return &t;
    return nullptr;
}

}  // namespace kofra
