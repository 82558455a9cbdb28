// The program's dialog templates: every dialog the program shows, as data for the window
// layer (name, caption, size in dialog units, controls in template order).
#pragma once

#include <string_view>
#include <vector>

#include "platform/win/dialog.h"

namespace kofra {

// Every template, in alphabetical order of its name.
const std::vector<win::DialogTemplate>& DialogTemplates();

// The template of a name, ignoring case ("WelcheDatenPacken" finds WELCHEDATENPACKEN);
// nullptr when there is none.
const win::DialogTemplate* FindDialogTemplate(std::string_view name);

}  // namespace kofra
