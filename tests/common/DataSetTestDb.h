#pragma once
// The support of the core's tests moved to tests/core; this name keeps includes written
// before the move working.
#include "core/DataSetTestDb.h"
