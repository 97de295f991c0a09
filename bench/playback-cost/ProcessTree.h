#pragma once
// CPU time and resident memory of a process and everything it started, read from /proc.

#include <sys/types.h>

namespace tvx::bench {

// User plus system seconds of `root` and its living descendants.
double treeCpuSeconds(pid_t root);
// Resident memory of `root` and its living descendants, in MiB.
double treeResidentMiB(pid_t root);

} // namespace tvx::bench
