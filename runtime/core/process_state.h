#pragma once
// The values the runtime keeps for the whole process rather than per world, and the way to put them
// back, for programs (tests, tools) that run many worlds one after another.

namespace pf {

// Puts every process-wide value of the runtime back to how a fresh program starts: the random
// generator at its start seed, the saved progress (a store in memory in place of any file), the
// screen, the master volume, the motion blur, the exit request and the address opener, the
// world-to-screen projection, the particles' scatter, and the log file (none). Worlds are left alone,
// and so is the log's sink, which belongs to whoever set it.
void reset_process_state();

namespace random {
// Seeds the generator as at start-up.
void reset();
}  // namespace random

namespace host {
void clear_exit_request();
}  // namespace host

// Restarts the sequence that particle emitters scatter their particles with.
void reset_particle_scatter();

}  // namespace pf
