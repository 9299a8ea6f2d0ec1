#pragma once
// Single copy of a companion program: the program folder's lock file
// "<program>.lock", the same lock the main program uses.
#include "core/base/travaprograma.h"

namespace bovanta::serial {
using bovanta::CopiaUnica;
} // namespace bovanta::serial
