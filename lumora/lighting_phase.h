// The lighting phase of the run, between loading the entities and rebuilding their text.
#pragma once

#include "lumora/bsp_file.h"
#include "lumora/entities.h"
#include "lumora/settings.h"

namespace lumora {

// Builds the trace tree and lights every face (BuildTraceTree, then LightFaces).
void LightingPhase(BspTables& tables, EntityTable& entities, const LightSettings& settings);

}  // namespace lumora
