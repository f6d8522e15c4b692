#pragma once
// Dravell's application object is the program frame's: exceptions of event handlers are
// shown and the program goes on.
#include "ProgramApplication.h"

namespace Dravell {

using DravellApplication = TProgramApplication;

} // namespace Dravell
