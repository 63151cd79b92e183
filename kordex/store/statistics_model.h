#pragma once
// The statistics model of kordex: games, map records, slots, frag matrices, events, the
// roster and clans. One object holds everything, so tests can keep several side by side.
//
// Index meanings are those of the program's model: record 0 is "All Data" (the roster and
// running totals), records 1..MaxMaps-1 are levels, record MaxMaps is the scratch record for
// totals. Every index is checked against its bound; an index out of range raises
// KordexError(SubscriptOutOfRange) instead of being performed. Storage grows with what is
// written (records, slots, events, roster), not with the bounds, so large limits cost nothing
// until used. Counts, indices and frag cells are 32-bit; nothing else bounds them. Frag cells
// and events are stored packed (packed_ints.h), in the width their values need.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "kordex/store/checked_int.h"
#include "kordex/store/name_pattern.h"
#include "kordex/store/packed_ints.h"

namespace kordex {

// The limits of a new database: years of a busy server (storage grows with what is written,
// not with them); a database read keeps the limits in its file.
inline constexpr int32_t kDefaultMaxMaps = 1'000'000;
inline constexpr int32_t kDefaultMaxPlayers = 100'000;
inline constexpr int kMaxClans = 100;  // upper bound of ClanName
inline constexpr int ColumnCount = 14;
inline constexpr int BasicColumnCount = 6;
inline constexpr int AllDataRecord = 0;

// Statistics columns 1..14 (0 and 15 unused).
enum Column : int {
  ColKills = 1,
  ColDeaths = 2,
  ColEfficiency = 3,
  ColSkill = 4,
  ColSuicides = 5,
  ColFrags = 6,
  ColFlagCaptures = 7,
  ColFlagDefences = 8,
  ColFlagReturns = 9,
  ColCarrierDefences = 10,
  ColCaptureAssists = 11,
  ColCarrierFrag = 12,
  ColTotalCTF = 13,
  ColTotalPoints = 14,
};

// Header names of the columns, indices 0..15; 0 and 15 are empty.
const std::array<std::string, 16>& ColumnName();

inline constexpr int32_t kTeamBlue = 0;
inline constexpr int32_t kTeamRed = 1;

class StatisticsModel {
 public:
  // An empty model with the default limits.
  StatisticsModel();

  // (Re)creates every array with the given bounds, all cells zero or empty, and sets the
  // limits. Keeps GameCount, ClanCount and the clan names; the caller sets the counts.
  void SetArrays(int32_t maxMaps, int32_t maxPlayers);
  // Clears record m: frags, statistics and team of slots 0..PlayerCount, its events, slot
  // count and title. Slot names stay (they are overwritten when slots are added again).
  void ZeroTheMap(int m);
  // [s] the slot of destMap with the name of slot s of srcMap (case-insensitive, the first of
  // a name), 0 where there is none, for s = 0..MapPlayerCount(srcMap). destMap 0 maps slots to
  // players.
  std::vector<int32_t> SlotMapOf(int srcMap, int destMap) const;
  // True when any slot of the record has a Tot. CTF value above 0.
  bool IsCTF(int ctfMap) const;
  // The first slot of record m whose name equals name without regard to case; 0 if none.
  int FindSlot(int m, const std::string& name) const;
  // Makes record `to` an exact copy of record `from` (title, slots, frags, statistics,
  // events), as deleting a record moves the later ones down.
  void CopyRecord(int from, int to);
  // Storage for records 0..last at once, so that they can then be written side by side.
  void MakeRecords(int last);
  // Makes record m as empty as in a new model, its storage released.
  void ClearRecord(int m);

  // A change point: RestoreChangePoint puts the model back exactly as it was when
  // KeepChangePoint was called, DropChangePoint forgets it. Meanwhile the first write to a
  // record keeps a copy of it, so a change that adds a game copies what it changes, not the
  // year. Copies of the model do not share the point.
  void KeepChangePoint();
  void RestoreChangePoint();
  void DropChangePoint();

  // --- limits and counts -----------------------------------------------------------
  int32_t MaxMaps() const { return maxMaps_; }
  int32_t MaxPlayers() const { return maxPlayers_; }
  int32_t ScratchRecord() const { return maxMaps_; }
  int32_t GameCount() const { return gameCount_; }
  void SetGameCount(int32_t n);
  int32_t MapRecordCount() const { return GameMaps(0, 0); }
  int32_t PlayerCount() const { return MapPlayerCount(0); }
  int32_t ClanCount() const { return clanCount_; }
  void SetClanCount(int32_t n);

  // --- games -------------------------------------------------------------------------
  const std::string& GameName(int g) const;
  void SetGameName(int g, std::string name);
  // GameMaps[k, g]: [0, g] the number of maps of game g, [k, g] its k-th record number.
  int32_t GameMaps(int k, int g) const;
  void SetGameMaps(int k, int g, int32_t value);

  // --- map records ---------------------------------------------------------------------
  const std::string& MapName(int m) const;
  void SetMapName(int m, std::string name);
  int32_t MapPlayerCount(int m) const;
  void SetMapPlayerCount(int m, int32_t n);
  const std::string& SlotName(int m, int s) const;
  // The names of slots 0..MapPlayerCount(m) at once, for a search through all of them.
  std::span<const std::string> SlotNames(int m) const;
  void SetSlotName(int m, int s, std::string name);
  int32_t SlotTeam(int m, int s) const;
  void SetSlotTeam(int m, int s, int32_t team);
  float Stat(int m, int s, int c) const;
  void SetStat(int m, int s, int c, float value);
  void AddStat(int m, int s, int c, double amount);
  // FragMatrix[m, v, k]: how often victim slot v was fragged by killer slot k.
  int32_t FragMatrix(int m, int v, int k) const;
  void SetFragMatrix(int m, int v, int k, int32_t value);
  void AddFragMatrix(int m, int v, int k, long amount);
  // MapEvents[i, j, m]: [0, 0, m] the event count; [1, j, m] the subject slot; [2, j, m] the
  // killer slot, or the negated kind of a single-player event. The list has no fixed length.
  int32_t MapEvents(int i, int j, int m) const;
  void SetMapEvents(int i, int j, int m, int32_t value);

  // --- whole rows at once (the database file) -----------------------------------------------
  // FragMatrix[m, v, 1..n] into out[0..n-1], and back.
  void FragRow(int m, int v, int n, int32_t* out) const;
  void SetFragRow(int m, int v, const int32_t* values, int n);
  // The statistics columns 0..15 of slot s of record m, and back.
  std::array<float, 16> StatRow(int m, int s) const;
  void SetStatRow(int m, int s, const std::array<float, 16>& values);
  // Events 1..count of record m as (subject, second) pairs; SetEventList sets the count too.
  using EventPair = std::array<int32_t, 2>;
  std::vector<EventPair> EventList(int m) const;
  void SetEventList(int m, const std::vector<EventPair>& events);

  // --- roster ----------------------------------------------------------------------------
  int32_t LastSkill(int p) const;
  void SetLastSkill(int p, int32_t skill);
  int32_t PlayerClan(int p) const;
  void SetPlayerClan(int p, int32_t clan);
  // Players marked in the editor are hidden from the tables and graphs.
  bool PlayerHidden(int p) const;
  void SetPlayerHidden(int p, bool hidden);
  // Clears every mark but those of the hide patterns: players whose names match one stay
  // hidden whatever the editor's list shows.
  void ClearPlayerHidden();
  // Lower-case patterns (name_pattern.h) of players hidden from tables and graphs.
  void SetHidePatterns(const std::vector<std::string>& lowerPatterns);
  const std::string& ClanName(int c) const;
  void SetClanName(int c, std::string name);

  // -1 when suicides are subtracted from kills for Frags (the default), else 0.
  int32_t SuicideFactor = -1;

  // Exact equality, storage included (as a copy restored after a failed action must be); two
  // models with the same contents grown in another order may differ. Compare saved texts for
  // contents alone.
  bool operator==(const StatisticsModel&) const = default;

 private:
  struct Record {
    std::string mapName;
    int32_t playerCount = 0;
    std::vector<std::string> slotName;  // grown on write, index = slot
    std::vector<int32_t> slotTeam;
    std::vector<std::array<float, 16>> stat;
    int fragSide = 0;  // frag matrix is fragSide x fragSide
    PackedInts frag;
    int32_t eventCount = 0;
    PackedInts events;  // cells 2(j-1) and 2(j-1)+1 hold [1, j] and [2, j]
    bool operator==(const Record&) const = default;
  };

  struct ChangePoint;
  // Holds the change point; it is no part of the contents (copies start without one, and
  // equality ignores it).
  struct ChangeSlot {
    std::unique_ptr<ChangePoint> point;
    ChangeSlot();
    ChangeSlot(const ChangeSlot&);
    ChangeSlot(ChangeSlot&&) noexcept;
    ChangeSlot& operator=(const ChangeSlot&);
    ChangeSlot& operator=(ChangeSlot&&) noexcept;
    ~ChangeSlot();
    bool operator==(const ChangeSlot&) const { return true; }
  };

  void CheckRecord(int m) const;
  void CheckSlot(int s) const;
  // Keeps record m as it was for the change point, on its first write since.
  void KeepForChangePoint(int m);
  Record& RecordAt(int m);
  const Record& RecordAt(int m) const;
  void GrowSlots(Record& r, int s);
  void GrowFrag(Record& r, int side);

  int32_t maxMaps_ = kDefaultMaxMaps;
  int32_t maxPlayers_ = kDefaultMaxPlayers;
  int32_t gameCount_ = 0;
  int32_t clanCount_ = 0;
  std::vector<std::string> gameName_;
  std::vector<std::vector<int32_t>> gameMaps_;  // [g][k], grown on write, as the roster arrays
  std::vector<Record> records_;                 // levels and "All Data", grown on write
  Record scratch_;                              // record MaxMaps
  std::vector<int32_t> lastSkill_;
  std::vector<int32_t> playerClan_;
  std::vector<char> playerHidden_;
  NamePatternSet hidePatterns_;
  std::vector<std::string> clanName_;
  ChangeSlot change_;
};

// Lower-case form used for every name comparison of players (ASCII letters only; the
// other bytes of the game's character set have no case).
std::string LowerName(const std::string& name);
bool SameName(const std::string& a, const std::string& b);

}  // namespace kordex
