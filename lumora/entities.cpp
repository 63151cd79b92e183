/*
 * Reads the entities lump into records, settles their light levels and styles, and writes them
 * back as text. LoadEntities keeps each key and value as a pair and also copies the keys it knows
 * into typed fields. BuildEntityText writes only the pairs, so a field changed after parsing
 * reaches the map only if SetPairValue changes its pair too. Targets are resolved after the last
 * entity is read, because a target may stand later in the text and must already have its
 * switchable style.
 */
#include "lumora/entities.h"

#include <cstdio>
#include <cstring>

#include "lumora/text_numbers.h"

namespace lumora {

namespace {

bool IsSingleByteToken(unsigned char c) {
  // Outside quotes these bytes are tokens by themselves and also end a word, so {classname reads
  // as two tokens.
  return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' || c == ':';
}

void CheckFieldLength(int entity, const char* key, const std::string& value, size_t limit) {
  if (value.size() > limit)
    FatalError("LoadEntities: entity %d, key \"%s\": value longer than %zu characters", entity,
               key, limit);
}

// Runs once per pair in text order, so a repeated key leaves its last value in the field. Unknown
// keys change no field but survive in the pairs.
void InterpretPair(EntityRecord& e, int index, const std::string& key, const std::string& value) {
  if (key == "classname") {
    CheckFieldLength(index, "classname", value, kMaxClassnameLength);
    e.classname = value;
  } else if (key == "target") {
    CheckFieldLength(index, "target", value, kMaxTargetLength);
    e.target = value;
  } else if (key == "targetname") {
    CheckFieldLength(index, "targetname", value, kMaxTargetLength);
    e.targetname = value;
  } else if (key == "origin") {
    double v[3];
    // Text after the third number is ignored; fewer than three numbers stop the run.
    if (std::sscanf(value.c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]) != 3)
      FatalError("LoadEntities: not 3 values for origin");
    for (int i = 0; i < 3; ++i) e.origin[i] = v[i];
  } else if (key.compare(0, 5, "light") == 0) {
    // Matches each key that begins with "light", not just the word itself; a shorter key such as
    // "lig" does not match.
    e.light = TruncateToInt32(LeadingReal(value));
  } else if (key == "style") {
    e.style = TruncateToInt32(LeadingReal(value));
    // 255 is excluded because the lighting uses it to mark a light map slot without a style.
    if (e.style < 0 || e.style > 254) FatalError("Bad light style %i (must be 0-254)", e.style);
  } else if (key == "angle") {
    e.angle = static_cast<float>(LeadingReal(value));
  } else if (key == "wait") {
    e.wait = TruncateToInt32(LeadingReal(value));
  }
}

// Takes one token inside or before an entity and stops the run on a damaged one; where
// says what the token was meant to be, for the message.
bool TakeToken(const char*& position, const char* end, std::string& token, const std::string& where) {
  switch (ParseToken(position, end, token)) {
    case TokenResult::Token:
      return true;
    case TokenResult::EndOfText:
      // Left to the caller to judge: between entities the end of the text is normal, inside one it
      // is an error.
      return false;
    case TokenResult::UnterminatedQuote:
      FatalError("LoadEntities: %s: quoted text without its closing quote", where.c_str());
    case TokenResult::TooLong:
      FatalError("LoadEntities: %s: token longer than %d bytes", where.c_str(), kMaxTokenLength);
  }
  return false;
}

}  // namespace

TokenResult ParseToken(const char*& position, const char* end, std::string& token) {
  token.clear();
  const char* p = position;
  // Reads as 0 from end onward, so the end of the range and a NUL are one case and looking one
  // byte ahead stays in bounds. Without the unsigned cast, bytes above 127 could turn negative and
  // pass for white space.
  auto at = [&](const char* q) -> unsigned char { return q < end ? static_cast<unsigned char>(*q) : 0; };
  for (;;) {
    while (at(p) != 0 && at(p) <= 32) ++p;
    if (at(p) == 0) {
      position = p;
      return TokenResult::EndOfText;
    }
    if (at(p) == '/' && at(p + 1) == '/') {
      while (at(p) != 0 && at(p) != '\n') ++p;
      // Back to the start, since more white space or another comment may follow. Comments are
      // recognized only where a token could begin: a//b stays one word.
      continue;
    }
    break;
  }
  const char* start;
  if (at(p) == '"') {
    start = ++p;
    while (at(p) != 0 && at(p) != '"') ++p;
    if (at(p) != '"') {
      position = p;
      return TokenResult::UnterminatedQuote;
    }
    // The quotes are dropped, and what stands between them is kept as it is, with braces, slashes
    // and line feeds. Two quotes in a row give an empty token, which is valid.
    token.assign(start, p);
    ++p;
  } else if (IsSingleByteToken(at(p))) {
    token.assign(p, p + 1);
    ++p;
  } else {
    start = p;
    while (at(p) > 32 && !IsSingleByteToken(at(p))) ++p;
    // Holds at least one byte, since the cases above took the others. A quote inside a word does
    // not end it, so ab"c is one token.
    token.assign(start, p);
  }
  position = p;
  if (token.size() > static_cast<size_t>(kMaxTokenLength)) return TokenResult::TooLong;
  return TokenResult::Token;
}

void LoadEntities(const BspTables& tables, EntityTable& table) {
  table.entities.clear();
  const char* text = reinterpret_cast<const char*>(tables.entdata.data());
  const char* end = text + tables.entdatasize;
  // The text must end inside the lump. A lump of size 0 passes and gives no entities.
  if (tables.entdatasize > 0 && std::memchr(text, 0, static_cast<size_t>(tables.entdatasize)) == nullptr)
    FatalError("LoadEntities: the entities lump of %d bytes has no terminating NUL",
               tables.entdatasize);

  const char* position = text;
  std::string token;
  for (;;) {
    const int index = table.EntityCount();
    if (!TakeToken(position, end, token, "where entity " + std::to_string(index) + " should begin"))
      break;
    // An empty quoted token is refused here too: its element 0 is the string's terminating NUL.
    if (token[0] != '{') FatalError("LoadEntities: found %s when expecting {", token.c_str());
    table.entities.emplace_back();
    // Stays valid through the inner loop and the style step, because neither adds an entity to the
    // table.
    EntityRecord& e = table.entities.back();
    const std::string entityName = "entity " + std::to_string(index);
    for (;;) {
      std::string key;
      if (!TakeToken(position, end, key, entityName + " key"))
        FatalError("LoadEntities: EOF without closing brace");
      if (key == "}") break;
      std::string value;
      const std::string pairName = entityName + ", key \"" + key + "\"";
      if (!TakeToken(position, end, value, pairName))
        FatalError("LoadEntities: EOF without closing brace");
      if (!value.empty() && value[0] == '}') FatalError("LoadEntities: closing brace without data");
      if (key.size() > static_cast<size_t>(kMaxKeyLength))
        FatalError("LoadEntities: %s: key \"%s\" longer than %d characters", entityName.c_str(),
                   key.c_str(), kMaxKeyLength);
      // Inserting at the front means the pairs are written back in the reverse of the order they
      // were read in.
      e.pairs.insert(e.pairs.begin(), EntityPair{key, value});
      InterpretPair(e, index, key, value);
    }
    // Waits for the closing brace because classname and light may come in either order. A level
    // given as 0 also becomes 300, and the default is not added to the pairs.
    if (e.classname.compare(0, 5, "light") == 0 && e.light == 0) e.light = 300;
    // Only the exact class "light" gets a switchable style, and a nonzero style from the text is
    // kept.
    if (e.classname == "light" && !e.targetname.empty() && e.style == 0) {
      e.style = StyleForTargetname(table, e.targetname, index);
      SetPairValue(e, "style", std::to_string(e.style));
    }
  }
  std::printf("%d entities read\n", table.EntityCount());
  ResolveTargets(table);
}

int StyleForTargetname(EntityTable& table, const std::string& targetname, int entityIndex) {
  auto& names = table.switchableStyleNames;
  // Lights that share a targetname share a style, so they switch together. If "door" and "lamp"
  // came first, they hold 32 and 33, and the next new name gets 34.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == targetname) return kFirstSwitchableStyle + static_cast<int>(i);
  if (names.size() == static_cast<size_t>(kMaxSwitchableStyles))
    FatalError("LoadEntities: entity %d: targetname \"%s\" would be switchable light style %d; "
               "at most %d switchable styles are possible",
               entityIndex, targetname.c_str(), kFirstSwitchableStyle + kMaxSwitchableStyles,
               kMaxSwitchableStyles);
  names.push_back(targetname);
  return kFirstSwitchableStyle + static_cast<int>(names.size()) - 1;
}

void SetPairValue(EntityRecord& entity, const std::string& key, const std::string& value) {
  // With duplicate keys only the first match changes. That is the newest pair, the one whose value
  // the field holds.
  for (EntityPair& pair : entity.pairs) {
    if (pair.key == key) {
      pair.value = value;
      return;
    }
  }
  entity.pairs.insert(entity.pairs.begin(), EntityPair{key, value});
}

void ResolveTargets(EntityTable& table) {
  auto& entities = table.entities;
  for (EntityRecord& e : entities) {
    if (e.target.empty()) continue;
    int found = -1;
    for (size_t j = 0; j < entities.size(); ++j) {
      // The first match in text order wins. e.target is not empty here, so entities without a
      // targetname cannot match.
      if (entities[j].targetname == e.target) {
        found = static_cast<int>(j);
        break;
      }
    }
    if (found < 0) {
      std::printf("WARNING: entity at (%i,%i,%i) (%s) has unmatched target\n",
                  TruncateToInt32(e.origin[0]), TruncateToInt32(e.origin[1]),
                  TruncateToInt32(e.origin[2]), e.classname.c_str());
      // targetEntity stays -1, so a light with an unmatched target shines in all directions
      // instead of as a spotlight.
      continue;
    }
    e.targetEntity = found;
    const int32_t style = entities[static_cast<size_t>(found)].style;
    // A nonzero style of the target replaces the entity's own: a spotlight aimed at an entity of
    // style 33 gets 33. Style 0 leaves it alone.
    if (style != 0) {
      e.style = style;
      SetPairValue(e, "style", std::to_string(style));
    }
  }
}

void BuildEntityText(const EntityTable& table, BspTables& tables) {
  std::printf("%i switchable light styles\n", static_cast<int>(table.switchableStyleNames.size()));
  std::string text;
  for (size_t index = 0; index < table.entities.size(); ++index) {
    const EntityRecord& e = table.entities[index];
    if (e.pairs.empty()) continue;
    std::string block = "{\n";
    for (const EntityPair& pair : e.pairs) {
      // A word of the source may hold a double quote; written between quotes it would end
      // the text early and the map could not be read again, so nothing is saved.
      if (pair.key.find('"') != std::string::npos || pair.value.find('"') != std::string::npos)
        FatalError("BuildEntityText: entity %zu, key %s: a double quote cannot be written back",
                   index, pair.key.c_str());
      block += "\"" + pair.key + "\" \"" + pair.value + "\"\n";
    }
    block += "}\n";
    // The lump's length is a 32-bit field of the file.
    if (text.size() + block.size() + 1 > static_cast<size_t>(kMaxFileBytes))
      FatalError("Entity text too long");
    text += block;
  }
  // The lump is replaced only after every entity has passed the checks, so an error above leaves
  // the old text in place.
  tables.entdata.assign(text.begin(), text.end());
  // The NUL counts in the size, and LoadEntities requires it when the map is read again. With no
  // entities the lump is this one byte.
  tables.entdata.push_back(0);
  tables.entdatasize = static_cast<int32_t>(tables.entdata.size());
}

}  // namespace lumora
