/*
 * Builds the shell's menu, accelerator table, cursor and button labels in code and hands them out
 * by resource name or registers them with the application. Menu items and the F1 key carry the
 * same command numbers, so either route reaches the same command. ProgramMain registers the cursor
 * and labels first, before its first message box and before it loads the help cursor by name.
 */
#include "shell/resources.h"

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/application.h"

namespace kofra {

namespace {

using win::MenuItem;

// An ampersand marks the letter that picks an entry, and each letter must stay unique within its
// menu level: "Pro&tokoll lesen" uses t because "&Packen" holds P. Labels with umlauts need the
// _ansi suffix.
win::MenuTemplate StartMenu() {
    return {"STARTMENUE",
            {
                MenuItem::Item("&Packen", kPackCommand),
                MenuItem::Item("&Entpacken", kUnpackCommand),
                MenuItem::Item("&Konvertieren", kConvertCommand),
                MenuItem::Item("Dup&sel aufrufen", kDupselCommand),
                MenuItem::Popup("&Makros", {MenuItem::Item("&Aufzeichnen", kRecordMacroCommand),
                                            MenuItem::Item("A&bspielen", kPlayMacroCommand),
                                            MenuItem::Item("&Löschen"_ansi, kDeleteMacroCommand)}),
                MenuItem::Item("Pro&tokoll lesen", kProtocolViewCommand),
                MenuItem::Popup("&Optionen",
                                {MenuItem::Item("&Speicheroptionen", kSaveChoiceCommand),
                                 MenuItem::Item("&Protokollführung"_ansi, kProtocolModeCommand),
                                 MenuItem::Item("&Neu Initialisieren", kReinitializeCommand)}),
                MenuItem::Popup(
                    "&Hilfe",
                    {MenuItem::Item("Autoreninfo", kAboutCommand), MenuItem::Separator(),
                     MenuItem::Item("Index", kIndexCommand),
                     MenuItem::Item("Zeige-und-Helfe (SHIFT-F1)", kHelpModeCommand),
                     MenuItem::Separator(), MenuItem::Item("Hilfe zur Hilfe", kHelpOnHelpCommand)}),
            }};
}

}  // namespace

std::optional<win::Menu> LoadMenu(std::string_view name) {
    // The name is upper-cased before comparing, so "StartMenue" matches; the literal here must
    // itself stay in capitals.
    if (dos::UpperAscii(name) != "STARTMENUE")
        return std::nullopt;
    return win::Menu(StartMenu());
}

win::AcceleratorTable LoadAccelerators(std::string_view name) {
    if (dos::UpperAscii(name) != "ACCELERATORS_1")
        return {};
    // F1 without modifier keys sends 901, just as the menu entry "Index" does.
    return {win::Accelerator{win::VK_F1, win::kModNone, kIndexCommand}};
}

void RegisterCursors(win::Application& app) {
    app.RegisterCursor(kHelpCursorName, win::CursorShape::kHelp);
}

void RegisterButtonTexts(win::Application& app) {
    // Labels are keyed by button id, so IDCANCEL and IDABORT can share a word while only the
    // latter has a key letter.
    app.RegisterButtonText(win::IDOK, "OK");
    app.RegisterButtonText(win::IDCANCEL, "Abbrechen");
    app.RegisterButtonText(win::IDABORT, "&Abbrechen");
    app.RegisterButtonText(win::IDRETRY, "&Wiederholen");
    app.RegisterButtonText(win::IDIGNORE, "&Ignorieren");
    app.RegisterButtonText(win::IDYES, "&Ja");
    app.RegisterButtonText(win::IDNO, "&Nein");
}

}  // namespace kofra
