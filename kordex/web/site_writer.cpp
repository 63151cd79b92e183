/*
 * Prepares the lookup tables that the page methods share, and turns player statistics into ranked
 * tables. Gather runs once before any page is made; its tables have one entry more than their
 * count, so numbers from 1 index them directly. TotalsStats takes the all-games figures from the
 * ScratchRecord, which must be filled by then, and RankedStats sorts and formats such figures.
 */
#include "kordex/web/site_writer.h"

namespace kordex::site {

void SiteWriter::Gather() {
  const int records = model_.MapRecordCount();
  // A record that no game lists keeps 0, for which GameLink gives an empty text.
  recordGame_.assign(static_cast<size_t>(records) + 1, 0);
  // Empty means not made yet; LevelLink and GameLink fill an entry at first use. They return
  // references into these vectors, so the vectors must not be resized later.
  levelLinks_.assign(static_cast<size_t>(records) + 1, {});
  gameLinks_.assign(static_cast<size_t>(model_.GameCount()) + 1, {});
  for (int g = 1; g <= model_.GameCount(); ++g)
    for (int k = 1; k <= model_.GameMaps(0, g); ++k) recordGame_[static_cast<size_t>(model_.GameMaps(k, g))] = g;
  // The first roster player of a name, as the name searches of the views find him.
  for (int p = model_.PlayerCount(); p >= 1; --p) byName_[LowerName(model_.SlotName(AllDataRecord, p))] = p;
  // Filled in record order below, so each player's levels run from oldest to newest record number.
  played_.assign(static_cast<size_t>(model_.PlayerCount()) + 1, {});
  slotPlayers_.assign(static_cast<size_t>(records) + 1, {});
  recordInputs_.assign(static_cast<size_t>(records) + 1, 0);
  ctf_.assign(static_cast<size_t>(records) + 1, 0);
  for (int m = 1; m <= records; ++m) {
    ctf_[static_cast<size_t>(m)] = model_.IsCTF(m);
    const int n = model_.MapPlayerCount(m);
    auto& roster = slotPlayers_[static_cast<size_t>(m)];
    // Entry 0 is spare; Opponents relies on this when it takes the slot count as the size less
    // one.
    roster.assign(static_cast<size_t>(n) + 1, 0);
    Inputs inputs("record");
    inputs.Text(LevelDigest(model_, m)).Text(model_.MapName(m));
    // PlayerIndex needs byName_ complete. Number, visibility and roster name go into the digest,
    // so hiding or renaming a player changes every record he is in, although the level itself is
    // the same.
    for (int s = 1; s <= n; ++s) {
      const int p = roster[static_cast<size_t>(s)] = PlayerIndex(model_.SlotName(m, s));
      if (p > 0) played_[static_cast<size_t>(p)].push_back({m, s});
      inputs.Number(p).Number(Shown(p)).Text(p > 0 ? model_.SlotName(AllDataRecord, p) : "");
    }
    recordInputs_[static_cast<size_t>(m)] = inputs.Value();
  }
}

HtmlTable SiteWriter::RankedStats(const GridStats& stats, const std::string& caption) const {
  HtmlTable t;
  t.captionHtml = caption;
  t.headerColumn = 1;
  t.columns = {{"Place", true}, {"Player", false}};
  for (int c : stats.columns) t.columns.push_back({EscapeHtml(ColumnName()[static_cast<size_t>(c)]), true});
  const auto deciding = std::find(stats.columns.begin(), stats.columns.end(), ColTotalPoints) != stats.columns.end()
                            ? ColTotalPoints
                            : ColFrags;
  // When the deciding column is absent, key equals the number of columns, and the sort below is
  // skipped: rows then keep their given order.
  const size_t key =
      static_cast<size_t>(std::find(stats.columns.begin(), stats.columns.end(), deciding) - stats.columns.begin());
  // Sorting positions keeps names, players and values in step. Values 5, 9, 9 give the order 1, 2,
  // 0: equal players keep their order but get separate places.
  std::vector<size_t> order(stats.names.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (key < stats.columns.size())
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return stats.values[a][key] > stats.values[b][key]; });
  for (size_t place = 0; place < order.size(); ++place) {
    const size_t i = order[place];
    std::vector<std::string> row{std::to_string(place + 1), NameLink(stats.names[i])};
    for (size_t r = 0; r < stats.columns.size(); ++r) row.push_back(StatText(stats.columns[r], stats.values[i][r]));
    t.rows.push_back(std::move(row));
    t.rowIds.push_back(stats.players[i] > 0 ? "player-" + std::to_string(stats.players[i]) : "");
  }
  return t;
}

GridStats SiteWriter::TotalsStats() const {
  const int scratch = model_.ScratchRecord();
  GridStats stats;
  const int columns = model_.IsCTF(scratch) ? ColumnCount : BasicColumnCount;
  for (int c = 1; c <= columns; ++c) stats.columns.push_back(c);
  for (int p = 1; p <= model_.MapPlayerCount(scratch); ++p) {
    // Both counts must be zero or less to drop a player; one death without a kill is enough to be
    // listed.
    const bool idle = model_.Stat(scratch, p, ColKills) <= 0 && model_.Stat(scratch, p, ColDeaths) <= 0;
    if (idle || !Shown(p)) continue;
    stats.names.push_back(model_.SlotName(scratch, p));
    stats.players.push_back(p);
    auto& row = stats.values.emplace_back();
    for (int c : stats.columns) row.push_back(model_.Stat(scratch, p, c));
  }
  return stats;
}

}  // namespace kordex::site
