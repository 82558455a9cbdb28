/*
 * Beeps through the terminal, or does nothing while none is set.
 */
#include "platform/tui/view.h"

#include "platform/tui/terminal_io.h"

namespace tui {

void DeskContext::Beep() const {
    if (io)
        io->Beep();
}

}  // namespace tui
