#pragma once
// Where the program's own lines (--help, --version, the simulator's complaints) go when it was
// started from a console.
namespace velmora::app {

// On Windows the program is a window program without a console of its own: started from a
// console without redirection, it writes to that console. Elsewhere nothing to do.
void UseParentConsole();

} // namespace velmora::app
