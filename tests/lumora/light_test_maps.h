// The small maps the lighting tests light, shared by the in-process tests and the
// whole-program runs (which compare one thread with fifteen on every one of them).
#pragma once

#include <string>
#include <vector>

#include "tests/lumora/support/map_builder.h"

namespace lumora::lighttest {

using testmaps::Box;
using testmaps::Entity;
using testmaps::Light;
using testmaps::MapSpec;
using testmaps::Worldspawn;

// A room of 512 x 512 x 256 with a pillar (x 240..272, y 224..288, full height) and a light
// to the pillar's left.
inline MapSpec PillarRoom(std::vector<testmaps::MapEntity> lights = {Light(128, 256, 128, 500)},
                          int32_t pillarFlags = 0) {
  MapSpec spec;
  spec.boxes = {{{240, 224, 0}, {272, 288, 256}, CONTENTS_SOLID, pillarFlags}};
  spec.entities = {Worldspawn()};
  spec.entities.insert(spec.entities.end(), lights.begin(), lights.end());
  return spec;
}

// The room without the pillar.
inline MapSpec EmptyRoom(std::vector<testmaps::MapEntity> lights) {
  MapSpec spec;
  spec.entities = {Worldspawn()};
  spec.entities.insert(spec.entities.end(), lights.begin(), lights.end());
  return spec;
}

// A spotlight 200 above the floor's middle aiming straight down, with the given cone.
inline MapSpec Spotlight(const std::string& angle) {
  return EmptyRoom({Light(256, 256, 200, 1000, {{"target", "down"}, {"angle", angle}}),
                    Entity("info_null", {{"origin", "256 256 0"}, {"targetname", "down"}})});
}

// Five lights of five styles around the middle of the floor.
inline MapSpec FiveStyles() {
  std::vector<testmaps::MapEntity> lights;
  for (int style = 0; style < 5; ++style) {
    lights.push_back(Light(240 + 8 * style, 256, 64, 300, {{"style", std::to_string(style)}}));
  }
  return EmptyRoom(lights);
}

// The pillar room lit by a light that a door switches (style 32).
inline MapSpec SwitchableRoom() {
  return PillarRoom({Light(128, 256, 128, 500, {{"targetname", "door"}}), Entity("func_door", {{"target", "door"}})});
}

// A hall of 4096 x depth x 256 with fifteen pillars, lit by 32 lights in four styles that
// reach nearly every face, and followed by fillers info_null entities of about 64 bytes of
// text each. With faces cut to 32 units, a depth of 3072 and 980 fillers it stays just within
// the smallest sizes a map could have (1,024 entities, 64 KiB of entity text, 1 MiB of light
// data); more fillers, a smaller span or a deeper hall pass them.
inline MapSpec LightStyleHall(int fillers, float faceSpan = 32, float depth = 3072) {
  MapSpec spec;
  spec.worldMax[0] = 4096;
  spec.worldMax[1] = depth;
  spec.maxFaceSpan = faceSpan;
  for (int i = 0; i < 15; ++i) {
    spec.boxes.push_back({{256.0f * i + 128, 384, 0}, {256.0f * i + 224, 640, 256}});
  }
  spec.entities = {Worldspawn()};
  for (int style = 0; style < 4; ++style) {
    for (int k = 0; k < 8; ++k) {
      spec.entities.push_back(
          Light(200 + 500 * k, 300 + 1400 * (style % 2), 64 + 40 * style, 2000, {{"style", std::to_string(style)}}));
    }
  }
  for (int e = 0; e < fillers; ++e) {
    spec.entities.push_back(Entity(
        "info_null", {{"origin", std::to_string(e % 2000) + " 100 8"}, {"message", std::string(1, 'a' + e % 26)}}));
  }
  return spec;
}

struct NamedMap {
  std::string name;
  MapSpec spec;
};

// Every map of the lighting tests.
inline std::vector<NamedMap> LightingTestMaps() {
  return {
      {"pillar", PillarRoom()},
      {"out_of_reach", EmptyRoom({Light(256, 256, 200, 100)})},
      {"spot_0", Spotlight("0")},
      {"spot_90", Spotlight("90")},
      {"local_minimum", EmptyRoom({Light(256, 256, 64, 300, {{"delay", "4"}})})},
      {"five_styles", FiveStyles()},
      {"unlit", EmptyRoom({})},
      {"switchable", SwitchableRoom()},
      {"unlit_pillar", PillarRoom({Light(128, 256, 128, 500)}, TEX_SPECIAL)},
  };
}

// A room and a large hall whose faces' texture axes are turned by eight angles, each with the
// lighting lump a map compiler would lay out.
inline std::vector<NamedMap> SlantedMaps() {
  MapSpec room;
  room.maxFaceSpan = 144;
  room.textureScale = 1.125f;
  room.boxes = {{{100, 131, 0}, {173, 259, 256}}, {{301, 37, 40}, {389, 97, 201}}};
  MapSpec hall = room;
  hall.textureScale = 1;
  hall.maxFaceSpan = 176;
  hall.worldMin[0] = -6000;
  hall.worldMin[1] = -5000;
  hall.worldMin[2] = -300;
  hall.worldMax[0] = 6000;
  hall.worldMax[1] = 5000;
  hall.worldMax[2] = 700;
  for (MapSpec* spec : {&room, &hall}) {
    spec->textureTurns = {0, 7.5f, 15, 30, 45, 90, 180, 270};
    spec->laysOutLighting = true;
    spec->entities = {Worldspawn(), Light(256, 256, 128, 300)};
  }
  return {{"slanted room", room}, {"slanted hall", hall}};
}

}  // namespace lumora::lighttest
