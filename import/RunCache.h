#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "Tools/UTypeCommon.h"
#include "domain/UClassCICategoryItem.h"
#include "domain/UClassMeasureUnit.h"
#include "domain/UClassProvider.h"
#include "domain/UClassReferenceLookup.h"
#include "domain/UClassStatusApp.h"
#include "domain/UClassUser.h"

namespace quorvix {

// Answers kept by key. Get runs the read the first time a key is asked for and keeps what
// it answered; later asks get the kept answer. Switched off, every ask reads.
template <class Key, class Value>
class TKeptAnswers {
public:
  template <class Read>
  Value Get(const Key& key, bool enabled, Read&& read) {
    if (!enabled) return read();
    if (const auto found = kept_.find(key); found != kept_.end()) return found->second;
    return kept_.emplace(key, read()).first->second;
  }
  std::optional<Value> Find(const Key& key) const {
    const auto found = kept_.find(key);
    return found == kept_.end() ? std::nullopt : std::optional<Value>(found->second);
  }
  void Keep(const Key& key, Value value) { kept_.insert_or_assign(key, std::move(value)); }
  void Clear() { kept_.clear(); }

private:
  std::map<Key, Value> kept_;
};

// What one import run has already resolved, so that a name or an id repeating down the
// sheet is read from the database once. It holds only what the database answered to
// reads, or the code a row added; no write is ever skipped for it. It lives for one run
// and is emptied when the run reconnects and when a row's work is rolled back (the codes
// and statuses that row added are gone with it).
class TRunCache {
public:
  template <class Record>
  using Kept = std::shared_ptr<const Record>;

  void Start(bool enabled) {
    enabled_ = enabled;
    Clear();
  }
  bool Enabled() const { return enabled_; }
  void Clear() {
    codes.Clear();
    statusIds.Clear();
    userIds.Clear();
    codeRecords.Clear();
    statuses.Clear();
    categories.Clear();
    providers.Clear();
    users.Clear();
    measureUnits.Clear();
    fieldOptions.Clear();
  }

  // A copy of the record kept for the key, which read() (returning a new record, or
  // none) gives the first time; with the cache off, read() every time.
  template <class Key, class Record, class Read>
  std::unique_ptr<Record> Copy(TKeptAnswers<Key, Kept<Record>>& kept, const Key& key, Read&& read) {
    return CopyOf(kept.Get(key, enabled_, [&] { return Kept<Record>(read()); }).get());
  }

  // Names to keys: a code value by kind and name, a status id and a user id by name.
  TKeptAnswers<std::pair<TCatalogueKind, std::string>, std::string> codes;
  TKeptAnswers<std::string, int> statusIds;
  TKeptAnswers<std::string, std::optional<int>> userIds;
  // Records by key.
  TKeptAnswers<std::pair<TCatalogueKind, std::string>, Kept<TReferenceLookup>> codeRecords;
  TKeptAnswers<int, Kept<TStatusApp>> statuses;
  TKeptAnswers<int, Kept<TCategoryItem>> categories;
  TKeptAnswers<int, Kept<TProvider>> providers;
  TKeptAnswers<int, Kept<TUser>> users;
  TKeptAnswers<int, Kept<TMeasureUnit>> measureUnits;
  // A list field's options by field id: those the database had, and those rows added.
  TKeptAnswers<int, std::shared_ptr<std::set<std::string>>> fieldOptions;

private:
  bool enabled_ = true;
};

}  // namespace quorvix
