// The symbol normalisation moved to the shared layer, where the checker's CIF
// reader calls it too; this header keeps the query program's includes working.
#pragma once
#include "shared/tables/space_group_symbol.h"
