/*
 * Gives the abstract operating-system interface its out-of-line virtual destructor.
 */
#include "client/platform/system.h"

namespace wz::platform {
System::~System() = default;
}
