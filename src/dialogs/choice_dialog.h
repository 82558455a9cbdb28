// Choice dialogs: two or three radio buttons (101 upwards), one of them the choice.
#pragma once

#include <cstdint>
#include <string_view>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

// Shows the choice on opening (two buttons: 0 checks 101, any other value 102; three: 0 to
// 2 check 101 to 103, any other value none); a click makes its button the choice. On 1
// (OK, always accepted) `choice` receives the choice, which may be a value handed in
// unchanged. Answers the end code.
int ChoiceDialog(Kofra& k, win::Window& owner, std::string_view templateName, std::uint16_t& choice,
                 std::uint16_t helpContext);

}  // namespace kofra
