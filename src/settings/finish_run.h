// The orderly end of a run: the macro recording closed, the exit lines logged, the save
// choices applied and the options file written.
#pragma once

namespace kofra {

class Kofra;

void FinishRun(Kofra& k);

}  // namespace kofra
