// Entities of the map: parsed from the entities lump, lights taken from them, switchable
// light styles given to targeted lights, and the text rebuilt after lighting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumora/bsp_file.h"

namespace lumora {

constexpr int kMaxKeyLength = 31;         // key field of 32 bytes with its NUL
constexpr int kMaxValueLength = 1023;     // value field of 1024 bytes with its NUL
constexpr int kMaxTokenLength = 1023;     // token of at most 1023 bytes and a NUL
constexpr int kMaxClassnameLength = 63;   // classname field of 64 bytes with its NUL
constexpr int kMaxTargetLength = 31;      // target and targetname fields of 32 bytes
constexpr int kMaxSwitchableStyles = 32;  // names for styles 32 to 63
constexpr int kFirstSwitchableStyle = 32;

struct EntityPair {
  std::string key;
  std::string value;
};

// How a light fades with distance ("delay").
enum class Falloff {
  Linear = 0,
  Inverse = 1,
  InverseSquare = 2,
  None = 3,
  LocalMinimum = 4,
  InverseSquareFromOne = 5
};

struct EntityRecord {
  std::string classname;
  double origin[3] = {0, 0, 0};
  float angle = 0;      // full spotlight cone in degrees, 0 = the default cone
  float softAngle = 0;  // full inner cone at full brightness, 0 = a hard edge
  bool hasMangle = false;
  double mangle[3] = {0, 0, 0};  // yaw, pitch, roll of a spot light's direction, in degrees
  Falloff falloff = Falloff::Linear;
  double falloffScale = 1;      // "wait": distances count this many times over
  double falloffDistance = 0;   // "_falloff": where a linear light reaches zero; 0 = its level
  double color[3] = {1, 1, 1};  // red, green, blue, the brightest being 1
  int32_t minimumLight = 0;     // "_minlight" of a brush entity: floor of its faces
  std::string model;            // "*N" of a brush entity
  int32_t light = 0;            // light level; nonzero makes the entity a light source
  int32_t style = 0;            // 0 to 254; switchable lights get 32 and up
  std::string target;
  std::string targetname;
  std::vector<EntityPair> pairs;  // in text order, duplicates kept
  int targetEntity = -1;          // index of the targeted entity, -1 for none
};

// A light at infinite distance: the way its light travels (unit length) and what it brings.
struct DistantLight {
  double direction[3];
  double light;
  double color[3];
};

// The lighting keys of worldspawn.
struct WorldLight {
  int32_t minimumLight = 0;  // "light" or "_minlight": floor of every sample, 0 to 255
  // The sun ("_sunlight"), spread over its penumbra, and the sky dome ("_sunlight2"), as
  // distant lights of style 0 that reach the samples that see the sky toward them.
  std::vector<DistantLight> suns;
};

// The mean of a colour's channels: what a coloured light brings the monochrome lump.
inline double ColorMean(const double color[3]) { return (color[0] + color[1] + color[2]) / 3; }

// The direction of "yaw pitch roll" in degrees: yaw around the vertical, pitch up from the
// horizontal, roll unused.
void MangleDirection(const double mangle[3], double direction[3]);

struct EntityTable {
  WorldLight world;
  std::vector<EntityRecord> entities;             // in text order; EntityCount is entities.size()
  std::vector<std::string> switchableStyleNames;  // index i stands for style 32 + i
  int EntityCount() const { return static_cast<int>(entities.size()); }
  // True when a light or the sky is not white.
  bool HasColor() const;
};

enum class TokenResult { Token, EndOfText, UnterminatedQuote, TooLong };

// Reads the next token of the text [position, end) (which also ends at its first NUL) into
// token and moves position past it.
TokenResult ParseToken(const char*& position, const char* end, std::string& token);

// Parses the entities lump, prints a warning for every key of a light or of worldspawn's
// lighting that is not used or whose value cannot be read, the count, and resolves the
// targets.
void LoadEntities(const BspTables& tables, EntityTable& table);
// entityIndex only names the entity in the message when the 33rd name is refused.
int StyleForTargetname(EntityTable& table, const std::string& targetname, int entityIndex = -1);
// Changes the value of the last pair of key, or adds the pair at the end.
void SetPairValue(EntityRecord& entity, const std::string& key, const std::string& value);
void ResolveTargets(EntityTable& table);
// Writes the records into the entities lump and sets its size.
void BuildEntityText(const EntityTable& table, BspTables& tables);

}  // namespace lumora
