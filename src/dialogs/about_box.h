// ABOUTBOX: the program's name and icon; OK closes it.
#pragma once

namespace win {
class Window;
}

namespace kofra {

// Answers the end code (1 for OK).
int AboutBox(win::Window& owner);

}  // namespace kofra
