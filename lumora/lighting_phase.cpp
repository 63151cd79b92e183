/*
 * Builds a tree local to this call, then lights the faces while it is still alive.
 */
#include "lumora/lighting_phase.h"

#include "lumora/light_faces.h"
#include "lumora/trace_tree.h"

namespace lumora {

void LightingPhase(BspTables& tables, EntityTable& entities, const LightSettings& settings) {
  TraceTree tree;
  tree.Build(tables);
  LightFaces(tables, entities, tree, settings);
}

}  // namespace lumora
