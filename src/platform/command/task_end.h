// The end of a DOS task. The interpreter leads the process group of its task: everything it
// starts (the programs and whatever they start) lives in that group, and orphans of the
// task are handed to the interpreter. When the task is told to end (SIGTERM, or SIGHUP when
// its window or the program that owns it goes away) and when the batch is done, whatever of
// the task still runs is ended with it: SIGTERM to the group, then SIGKILL after a short
// grace. Nothing of a task outlives it.
#pragma once

namespace command {

// Takes on the task's end, when this process leads its own process group (the task
// manager starts it so); otherwise nothing is done.
void TakeOnTaskEnd();

// Ends what the batch left running, if anything. Called once the batch is done.
void EndLeftovers();

}  // namespace command
