// Entities of the map: parsed from the entities lump, lights taken from them, switchable
// light styles given to targeted lights, and the text rebuilt after lighting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumora/bsp_file.h"

namespace lumora {

constexpr int kMaxKeyLength = 31;          // key field of 32 bytes with its NUL
constexpr int kMaxValueLength = 1023;      // value field of 1024 bytes with its NUL
constexpr int kMaxTokenLength = 1023;      // token of at most 1023 bytes and a NUL
constexpr int kMaxClassnameLength = 63;    // classname field of 64 bytes with its NUL
constexpr int kMaxTargetLength = 31;       // target and targetname fields of 32 bytes
constexpr int kMaxSwitchableStyles = 32;   // names for styles 32 to 63
constexpr int kFirstSwitchableStyle = 32;

struct EntityPair {
  std::string key;
  std::string value;
};

struct EntityRecord {
  std::string classname;
  double origin[3] = {0, 0, 0};
  float angle = 0;    // full spotlight cone in degrees, 0 = the default cone
  int32_t wait = 0;   // nonzero: the light also sets a flat floor level
  int32_t light = 0;  // light level; nonzero makes the entity a light source
  int32_t style = 0;  // 0 to 254; switchable lights get 32 and up
  std::string target;
  std::string targetname;
  std::vector<EntityPair> pairs;  // newest first: pairs[0] is the last pair of the text
  int targetEntity = -1;          // index of the targeted entity, -1 for none
};

struct EntityTable {
  std::vector<EntityRecord> entities;  // in text order; EntityCount is entities.size()
  std::vector<std::string> switchableStyleNames;  // index i stands for style 32 + i
  int EntityCount() const { return static_cast<int>(entities.size()); }
};

enum class TokenResult { Token, EndOfText, UnterminatedQuote, TooLong };

// Reads the next token of the text [position, end) (which also ends at its first NUL) into
// token and moves position past it.
TokenResult ParseToken(const char*& position, const char* end, std::string& token);

// Parses the entities lump, prints the count and resolves the targets.
void LoadEntities(const BspTables& tables, EntityTable& table);
// entityIndex only names the entity in the message when the 33rd name is refused.
int StyleForTargetname(EntityTable& table, const std::string& targetname, int entityIndex = -1);
void SetPairValue(EntityRecord& entity, const std::string& key, const std::string& value);
void ResolveTargets(EntityTable& table);
// Writes the records into the entities lump and sets its size.
void BuildEntityText(const EntityTable& table, BspTables& tables);

}  // namespace lumora
