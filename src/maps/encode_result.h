// The result of an encoder or writer of the game formats: a value, or the
// reason there is none (a plane too large for its 16-bit length, a byte the
// dictionary has no code for), instead of an exception.
#pragma once

#include "base/outcome.h"

template <typename T>
using EncodeResult = Outcome<T>;
