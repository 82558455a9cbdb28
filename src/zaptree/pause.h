// A short pause.
#pragma once

namespace zaptree {

void PauseMilliseconds(int ms);

}  // namespace zaptree
