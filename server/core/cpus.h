#pragma once
// How many I/O threads to run: the configured count, or one per CPU the
// process may run on (its affinity mask, as taskset or a container limits
// it), which can be far fewer than the machine has.
#include <sched.h>

namespace wz::server {

unsigned io_thread_count(unsigned configured, const cpu_set_t& allowed);
// The same with this process's own mask.
unsigned io_thread_count(unsigned configured);

}  // namespace wz::server
