#include "lumora/lighting_phase.h"

namespace lumora {

void LightingPhase(BspTables& tables, EntityTable& entities, const LightSettings& settings) {
  // LIGHTING SLOT: BuildTraceTree(tables) and LightFaces(tables, entities, settings) go here.
  // Until they land the map keeps the lighting lump it was loaded with.
  (void)tables;
  (void)entities;
  (void)settings;
}

}  // namespace lumora
