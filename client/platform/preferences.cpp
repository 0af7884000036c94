/*
 * Gives the abstract key/value store its virtual destructor, out of line.
 */
#include "client/platform/preferences.h"

namespace wz::platform {
Preferences::~Preferences() = default;
}
