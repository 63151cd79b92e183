/*
 * Turns the entity text of a map into records that lighting can use, and writes the records back
 * as text. LoadEntities cuts the lump into tokens, collects the key and value pairs of one entity,
 * and has EntityReader derive the lighting fields from them before the next entity begins. Targets
 * are resolved last, because an entity may name one that stands further down. Each record keeps
 * its pairs beside the derived fields, and BuildEntityText writes only the pairs, so a style
 * chosen during loading has to be stored in both.
 */
#include "lumora/entities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "lumora/face_geometry.h"
#include "lumora/text_numbers.h"

namespace lumora {

namespace {

// These bytes end an unquoted word as well as being tokens themselves, so a:b without quotes is
// read as three tokens: a, the colon and b.
bool IsSingleByteToken(unsigned char c) {
  return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' || c == ':';
}

// A value of exactly limit characters still passes; a longer one stops the run rather than being
// cut, since a shortened name could match the wrong target.
void CheckFieldLength(int entity, const char* key, const std::string& value, size_t limit) {
  if (value.size() > limit)
    FatalError("LoadEntities: entity %d, key \"%s\": value longer than %zu characters", entity, key,
               limit);
}

constexpr double kPi = 3.14159265358979323846;
// The light is divided by these counts, so changing one alters how finely the spread is sampled
// and not the total brightness.
constexpr int kPenumbraSuns = 16;
constexpr int kDomeSuns = 64;

// The cross product, of unit length.
void UnitCross(const double a[3], const double b[3], double out[3]) {
  // The inputs must not be parallel, or there would be no length to normalize, and out must not be
  // one of the inputs, which are still being read while it is written.
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  Normalize(out);
}

bool StartsWith(const std::string& text, const char* prefix) {
  // A text shorter than the prefix simply compares unequal, because compare clamps the length to
  // what is there.
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Reads the lighting keys of one entity, in text order (the last of duplicate keys wins),
// once the whole entity is read, so that every warning can name where it stands.
class EntityReader {
 public:
  EntityReader(EntityTable& table, EntityRecord& e, int index)
      : table_(table),
        e_(e),
        index_(index),
        isWorld_(index == 0 && e.classname == "worldspawn"),
        isLight_(StartsWith(e.classname, "light")) {}

  void Read() {
    // The origin is taken in a pass of its own, since a warning about a key that stands before it
    // in the text prints the position.
    for (const EntityPair& pair : e_.pairs) {
      if (pair.key == "origin") ReadOrigin(pair.value);
    }
    bool minlightGiven = false;
    for (const EntityPair& pair : e_.pairs) {
      const std::string& key = pair.key;
      const std::string& value = pair.value;
      if (key == "classname" || key == "origin") continue;  // taken already
      if (key == "target") {
        CheckFieldLength(index_, "target", value, kMaxTargetLength);
        e_.target = value;
      } else if (key == "targetname") {
        CheckFieldLength(index_, "targetname", value, kMaxTargetLength);
        e_.targetname = value;
      } else if (isWorld_) {
        ReadWorldKey(key, value, minlightGiven);
      } else if (StartsWith(key, "light")) {
        // Lights fall back on their default level (0 here) for a value that cannot be read.
        double level = 0;
        // Every key that begins with "light" arrives here, not just "light" itself, so the last of
        // them in the text sets the level. Entities that are not lights are read leniently and
        // without a warning.
        if (!isLight_)
          level = LeadingReal(value);
        else
          Number(key, value, level, -2147483648.0, 2147483647.0, false);
        e_.light = TruncateToInt32(level);
      } else if (key == "style") {
        e_.style = TruncateToInt32(LeadingReal(value));
        // Unlike most bad values, a style out of range stops the run instead of falling back on a
        // default.
        if (e_.style < 0 || e_.style > 254)
          FatalError("Bad light style %i (must be 0-254)", e_.style);
      } else if (key == "angle") {
        double angle = 0;
        if (!isLight_)
          angle = LeadingReal(value);
        else
          Number(key, value, angle, 0, 360, true);
        e_.angle = static_cast<float>(angle);
      } else if (key == "_minlight" && !isLight_) {
        double level = 0;
        if (Number(key, value, level, 0, 255, true)) e_.minimumLight = static_cast<int32_t>(level);
      } else if (key == "model" && !isLight_) {
        e_.model = value;
      } else if (isLight_) {
        ReadLightKey(key, value);
      }
    }
    if (isWorld_) {
      // A readable _minlight wins over light wherever the two stand in the text. An unreadable one
      // leaves minlightGiven false, so light still counts.
      table_.world.minimumLight = minlightGiven ? minlight_ : worldLight_;
      // The suns can be built only now, because direction, colour and penumbra may follow the
      // brightness in the text.
      AddSuns();
    }
  }

 private:
  void ReadOrigin(const std::string& value) {
    double v[3];
    // Text after the third number is ignored here, so "1 2 3 4" is accepted as 1 2 3.
    if (std::sscanf(value.c_str(), "%lf %lf %lf", &v[0], &v[1], &v[2]) != 3)
      FatalError("LoadEntities: not 3 values for origin");
    for (int i = 0; i < 3; ++i) e_.origin[i] = v[i];
  }

  void ReadWorldKey(const std::string& key, const std::string& value, bool& minlightGiven) {
    double level = 0;
    if (key == "_sunlight") {
      Number(key, value, sun_.light, 0, 1e6, true);
    } else if (key == "_sun_mangle" || key == "_sunlight_mangle") {
      double mangle[3];
      if (ReadReals(value, mangle, 3))
        MangleDirection(mangle, sun_.direction);
      else
        Warn("key \"%s\": \"%s\" is no direction, it is not used", key, value);
    } else if (key == "_sunlight_penumbra") {
      Number(key, value, sunPenumbra_, 0, 90, true);
    } else if (key == "_sunlight_color") {
      ReadColor(key, value, sunColor_);
    } else if (key == "_sunlight2") {
      Number(key, value, skyLight_, 0, 1e6, true);
    } else if (key == "_sunlight2_color" || key == "_sunlight_color2") {
      ReadColor(key, value, skyColor_);
    } else if (key == "light") {
      // On the world, light is a minimum level and not a source, so it goes to worldLight_ and
      // leaves the record's own light untouched.
      if (Number(key, value, level, 0, 255, true)) worldLight_ = static_cast<int32_t>(level);
    } else if (key == "_minlight") {
      if (Number(key, value, level, 0, 255, true)) {
        minlight_ = static_cast<int32_t>(level);
        minlightGiven = true;
      }
    } else if (StartsWith(key, "_sun") || StartsWith(key, "_minlight")) {
      Warn("key \"%s\" is not used", key);
    }
  }

  void ReadLightKey(const std::string& key, const std::string& value) {
    double v[3];
    if (key == "delay") {
      if (Number(key, value, v[0], 0, 5, true)) {
        if (v[0] == std::floor(v[0]))
          e_.falloff = static_cast<Falloff>(static_cast<int>(v[0]));
        else
          Warn("key \"%s\": \"%s\" is no falloff kind, linear is used", key, value);
      }
    } else if (key == "wait") {
      // 0 is how many maps write "as usual".
      if (Number(key, value, v[0], 0, 1e6, true)) e_.falloffScale = v[0] == 0 ? 1 : v[0];
    } else if (key == "_falloff") {
      if (Number(key, value, v[0], 0, 1e9, true)) e_.falloffDistance = v[0];
    } else if (key == "_softangle") {
      if (Number(key, value, v[0], 0, 360, true)) e_.softAngle = static_cast<float>(v[0]);
    } else if (key == "_color" || key == "color") {
      ReadColor(key, value, e_.color);
    } else if (key == "mangle") {
      if (ReadReals(value, v, 3)) {
        e_.hasMangle = true;
        for (int i = 0; i < 3; ++i) e_.mangle[i] = v[i];
      } else {
        Warn("key \"%s\": \"%s\" is no direction, it is not used", key, value);
      }
    } else if (key != "spawnflags" && !StartsWith(key, "_tb_")) {
      // spawnflags are the game's; _tb_ keys are an editor's bookkeeping.
      Warn("key \"%s\" is not used", key);
    }
  }

  // "r g b", 0 to 255 each or 0 to 1 each, scaled so that the brightest channel is 1.
  void ReadColor(const std::string& key, const std::string& value, double color[3]) {
    double v[3];
    const double brightest = ReadReals(value, v, 3) ? std::max({v[0], v[1], v[2]}) : 0;
    // The first test also guards the second: when ReadReals fails, brightest is 0 and the unset v
    // is not looked at. "0 0 0" is refused too, as it cannot be scaled. "255 51 0" becomes 1, 0.2,
    // 0.
    if (brightest > 0 && std::min({v[0], v[1], v[2]}) >= 0) {
      for (int i = 0; i < 3; ++i) color[i] = v[i] / brightest;
    } else {
      Warn("key \"%s\": \"%s\" is no colour, white is used", key, value);
    }
  }

  // The sun spread over its penumbra and the dome over the upper half sphere: directions on a
  // spiral of equal areas, each bringing an equal share.
  void AddSuns() {
    constexpr double kGoldenAngle = 2.399963229728653;
    auto& suns = table_.world.suns;
    if (sun_.light > 0) {
      const int count = sunPenumbra_ > 0 ? kPenumbraSuns : 1;
      // Two axes across the sun's direction.
      double across[3] = {0, 0, 0};
      // Picks the z axis unless the sun is nearly vertical, then the x axis, so that the cross
      // product below never gets two nearly parallel vectors. The default direction 0 0 -1 takes
      // the x axis.
      across[std::fabs(sun_.direction[2]) < 0.9 ? 2 : 0] = 1;
      double u[3], w[3];
      UnitCross(sun_.direction, across, u);
      UnitCross(sun_.direction, u, w);
      // The penumbra is the full width of the cone in degrees, hence the half. With no penumbra
      // the spread is 0 and the single sun keeps its exact direction.
      const double spread = std::sin(sunPenumbra_ * 0.5 * kPi / 180);
      for (int k = 0; k < count; ++k) {
        // The square root makes the rings equal in area, and the 0.5 puts each sample in the
        // middle of its ring. With 16 samples the radius runs from about 0.18 to 0.98 of the
        // spread.
        const double radius = spread * std::sqrt((k + 0.5) / count);
        const double turn = k * kGoldenAngle;
        // A _sunlight of 160 with a penumbra gives 16 suns of 10 each. The colour comes from
        // sunColor_; the one inside sun_ is not used.
        DistantLight sun{{0, 0, 0}, sun_.light / count, {sunColor_[0], sunColor_[1], sunColor_[2]}};
        for (int i = 0; i < 3; ++i)
          sun.direction[i] =
              sun_.direction[i] + radius * (std::cos(turn) * u[i] + std::sin(turn) * w[i]);
        Normalize(sun.direction);
        suns.push_back(sun);
      }
    }
    if (skyLight_ > 0) {
      for (int k = 0; k < kDomeSuns; ++k) {
        // Equal steps of height cut equal areas from a sphere. Over 64 steps the height falls from
        // about 0.992 to 0.008 and never reaches 0, so every direction points at least slightly
        // downward.
        const double height = 1 - (k + 0.5) / kDomeSuns;  // the light travels down
        const double radius = std::sqrt(1 - height * height);
        const double turn = k * kGoldenAngle;
        suns.push_back({{radius * std::cos(turn), radius * std::sin(turn), -height},
                        skyLight_ / kDomeSuns,
                        {skyColor_[0], skyColor_[1], skyColor_[2]}});
      }
    }
  }

  // Reads one real within [low, high] (or [low, high)) into number; otherwise warns and leaves
  // number as it was, the default.
  bool Number(const std::string& key, const std::string& value, double& number, double low,
              double high, bool inclusive) {
    double read = 0;
    // Written as tests that must hold, so a NaN fails them and is refused like any value out of
    // range.
    if (ReadReals(value, &read, 1) && read >= low && (inclusive ? read <= high : read < high)) {
      number = read;
      return true;
    }
    Warn("key \"%s\": \"%s\" cannot be read, the default is used", key, value);
    return false;
  }

  // The format must be a literal that takes the key first and at most the value second, both as
  // strings. With a single placeholder printf ignores the surplus argument.
  void Warn(const char* format, const std::string& key, const std::string& value = {}) {
    if (isWorld_) {
      std::printf("WARNING: worldspawn: ");
    } else {
      std::printf("WARNING: %s at (%i,%i,%i): ", isLight_ ? "light" : e_.classname.c_str(),
                  TruncateToInt32(e_.origin[0]), TruncateToInt32(e_.origin[1]),
                  TruncateToInt32(e_.origin[2]));
    }
    std::printf(format, key.c_str(), value.c_str());
    std::printf("\n");
  }

  EntityTable& table_;
  EntityRecord& e_;
  int index_;
  bool isWorld_;
  bool isLight_;
  int32_t worldLight_ = 0;
  int32_t minlight_ = 0;
  // Straight down and without light: a map that gives only _sunlight gets a vertical sun, and one
  // that gives none gets no sun.
  DistantLight sun_{{0, 0, -1}, 0, {1, 1, 1}};
  double sunPenumbra_ = 0;
  double sunColor_[3] = {1, 1, 1};
  double skyLight_ = 0;
  double skyColor_[3] = {1, 1, 1};
};

// Takes one token inside or before an entity and stops the run on a damaged one; where
// says what the token was meant to be, for the message.
bool TakeToken(const char*& position, const char* end, std::string& token,
               const std::string& where) {
  switch (ParseToken(position, end, token)) {
    case TokenResult::Token: return true;
    // The end of the text is left to the caller to judge: between entities it is the normal end,
    // inside one it is fatal.
    case TokenResult::EndOfText: return false;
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
  // Reads as 0 at or beyond the end, so a NUL byte and the end of the buffer stop every loop below
  // alike, and looking one byte ahead stays within bounds. Being unsigned, bytes from 128 up count
  // as letters and not as white space.
  auto at = [&](const char* q) -> unsigned char {
    return q < end ? static_cast<unsigned char>(*q) : 0;
  };
  for (;;) {
    while (at(p) != 0 && at(p) <= 32) ++p;
    if (at(p) == 0) {
      position = p;
      return TokenResult::EndOfText;
    }
    if (at(p) == '/' && at(p + 1) == '/') {
      while (at(p) != 0 && at(p) != '\n') ++p;
      // Starts over, because white space or another comment may follow the one just skipped.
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
    // Quoted text is taken as it stands, including spaces, braces and slashes, and may be empty;
    // there is no escape for a quote inside it.
    token.assign(start, p);
    ++p;
  } else if (IsSingleByteToken(at(p))) {
    token.assign(p, p + 1);
    ++p;
  } else {
    // A word runs on through double quotes and slashes, so a comment is recognised only where a
    // token would begin.
    start = p;
    while (at(p) > 32 && !IsSingleByteToken(at(p))) ++p;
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
  // An empty lump needs no NUL and gives no entities. Otherwise the text ends at the first NUL,
  // and bytes after it are not read.
  if (tables.entdatasize > 0 &&
      std::memchr(text, 0, static_cast<size_t>(tables.entdatasize)) == nullptr)
    FatalError("LoadEntities: the entities lump of %d bytes has no terminating NUL",
               tables.entdatasize);

  const char* position = text;
  std::string token;
  for (;;) {
    const int index = table.EntityCount();
    if (!TakeToken(position, end, token, "where entity " + std::to_string(index) + " should begin"))
      break;
    if (token[0] != '{') FatalError("LoadEntities: found %s when expecting {", token.c_str());
    table.entities.emplace_back();
    // The reference holds only until the next emplace_back, which may move the records; nothing in
    // this pass of the loop adds another.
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
      // The classname has to be known before EntityReader is built, since its constructor decides
      // from it whether this is the world or a light.
      if (key == "classname") {
        CheckFieldLength(index, "classname", value, kMaxClassnameLength);
        e.classname = value;
      }
      e.pairs.push_back(EntityPair{key, value});
    }
    EntityReader(table, e, index).Read();
    // A light of level 0 gets 300, whether the key was missing, unreadable or written as 0. After
    // this, a light value other than 0 is what marks an entity as a source of light.
    if (e.classname.compare(0, 5, "light") == 0 && e.light == 0) e.light = 300;
    // Only the exact classname "light" is given a switchable style, and a style other than 0 from
    // the map is kept.
    if (e.classname == "light" && !e.targetname.empty() && e.style == 0) {
      e.style = StyleForTargetname(table, e.targetname, index);
      SetPairValue(e, "style", std::to_string(e.style));
    }
  }
  std::printf("%d entities read\n", table.EntityCount());
  ResolveTargets(table);
}

bool EntityTable::HasColor() const {
  // Comparing exactly with 1 works because ReadColor divides by the brightest channel: "200 200
  // 200" gives 200/200, which is exactly 1, so any grey counts as white.
  auto white = [](const double color[3]) {
    return color[0] == 1 && color[1] == 1 && color[2] == 1;
  };
  for (const EntityRecord& e : entities)
    if (e.light != 0 && !white(e.color)) return true;
  for (const DistantLight& sun : world.suns)
    if (!white(sun.color)) return true;
  return false;
}

// The angles are yaw and pitch in degrees, and the third is ignored. The result has unit length: 0
// -90 0 gives straight down, apart from rounding.
void MangleDirection(const double mangle[3], double direction[3]) {
  const double yaw = mangle[0] * kPi / 180;
  const double pitch = mangle[1] * kPi / 180;
  direction[0] = std::cos(yaw) * std::cos(pitch);
  direction[1] = std::sin(yaw) * std::cos(pitch);
  direction[2] = std::sin(pitch);
}

int StyleForTargetname(EntityTable& table, const std::string& targetname, int entityIndex) {
  // A style's number is its position in this list plus kFirstSwitchableStyle, so names may only be
  // appended. Lights that share a targetname share a style.
  auto& names = table.switchableStyleNames;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == targetname) return kFirstSwitchableStyle + static_cast<int>(i);
  // Tested after the search, so a name already listed still finds its style when the list is full.
  if (names.size() == static_cast<size_t>(kMaxSwitchableStyles))
    FatalError(
        "LoadEntities: entity %d: targetname \"%s\" would be switchable light style %d; "
        "at most %d switchable styles are possible",
        entityIndex, targetname.c_str(), kFirstSwitchableStyle + kMaxSwitchableStyles,
        kMaxSwitchableStyles);
  names.push_back(targetname);
  return kFirstSwitchableStyle + static_cast<int>(names.size()) - 1;
}

void SetPairValue(EntityRecord& entity, const std::string& key, const std::string& value) {
  // The last of duplicate keys is the one that is read.
  for (auto pair = entity.pairs.rbegin(); pair != entity.pairs.rend(); ++pair) {
    if (pair->key == key) {
      pair->value = value;
      return;
    }
  }
  entity.pairs.push_back(EntityPair{key, value});
}

void ResolveTargets(EntityTable& table) {
  auto& entities = table.entities;
  for (EntityRecord& e : entities) {
    // Without this, an empty target would match the first entity that has no targetname.
    if (e.target.empty()) continue;
    int found = -1;
    for (size_t j = 0; j < entities.size(); ++j) {
      if (entities[j].targetname == e.target) {
        found = static_cast<int>(j);
        // When several entities share the name, the first in the text is the target.
        break;
      }
    }
    if (found < 0) {
      std::printf("WARNING: entity at (%i,%i,%i) (%s) has unmatched target\n",
                  TruncateToInt32(e.origin[0]), TruncateToInt32(e.origin[1]),
                  TruncateToInt32(e.origin[2]), e.classname.c_str());
      continue;
    }
    e.targetEntity = found;
    // A light aimed at a switchable light switches with it; other entities keep their text.
    const int32_t style = entities[static_cast<size_t>(found)].style;
    if (style != 0 && e.light != 0) {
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
    // An entity without pairs is dropped from the text, though it keeps its index in the table.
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
  // The lump is replaced only after every entity has passed the checks above, so a refused text
  // leaves the tables unchanged.
  tables.entdata.assign(text.begin(), text.end());
  // LoadEntities insists on this NUL; it counts towards entdatasize, and the length check above
  // has left room for it.
  tables.entdata.push_back(0);
  tables.entdatasize = static_cast<int32_t>(tables.entdata.size());
}

}  // namespace lumora
