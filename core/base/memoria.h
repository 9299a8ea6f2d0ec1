#pragma once
// How the program's process takes memory from the system.

namespace bovanta {

// Set once, as the process starts, before it allocates much. A long report
// takes and lets go of hundreds of megabytes of rows, grid lines and pages,
// on several threads. By default the allocator hands what is freed back to
// the system at once, and blocks of a few megabytes come straight from the
// system; the next report then has the system map and clear that memory
// again, one page at a time, while its threads wait on each other for the
// process's memory map. Here each of the allocator's arenas keeps up to
// 16 MB of what was freed, and blocks up to 32 MB come from the arenas: on a
// machine busy with other work the reproduction history took a sixth less
// time. Does nothing where the C library is not glibc's.
void AjustarMemoriaProcesso();

} // namespace bovanta
