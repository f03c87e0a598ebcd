// The comparison of one table with its origin (see TableProof.h).
//
// Both tables are read forward once. The copy inserts the origin's rows in the
// order it reads them, so the destination's rows mostly come in the same
// order: each pair is compared as it is read, and only rows met out of order
// wait, in a map by key, for their partner. Memory grows with the disorder,
// not with the table.
#include "proof/TableProof.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/Misc.h"
#include "base/Text.h"
#include "dbx/RowKey.h"
#include "dbx/TDataSet.h"
#include "dbx/TField.h"
#include "dbx/ValueText.h"
#include "lib/DBMisc.h"
#include "proof/KnownConversions.h"
#include "proof/RowBuffer.h"
#include "proof/ValueImage.h"

namespace proof {

namespace {
constexpr int64_t kProgressEvery = 4096;

// Flags of one origin value in its expected row.
enum : uint8_t { kTakesDefault = 1 };

using dbx::TField;
using dbx::Variant;

bool Exact(const TField& f) {
    using dbx::TFieldType;
    const TFieldType t = f.DataType();
    return t == TFieldType::ftFMTBcd || t == TFieldType::ftSmallint || t == TFieldType::ftInteger ||
           t == TFieldType::ftLargeint;
}

// Whether the destination field's conversion rounded the origin's value into
// its scale: an exact number with more decimals than the column keeps, or a
// double that is not a whole number of the column's units.
bool Rounded(const Variant& origin, const TField& expected) {
    if (!Exact(expected) || expected.IsNull()) return false;
    const int decimals = -expected.Info().Scale;
    if (origin.Kind() == dbx::VarKind::Integer) {
        const int extra = origin.Scale() - decimals;
        return extra > 0 && (extra > 18 || origin.IntValue() % dbx::Pow10(extra) != 0);
    }
    if (origin.Kind() == dbx::VarKind::Double && std::isfinite(origin.DblValue())) {
        const long double units = static_cast<long double>(origin.DblValue()) * dbx::Pow10(decimals);
        return units != std::roundl(units);
    }
    return false;
}

// One row as compared: its values' images, where each column's image starts,
// and the flags of the origin's values.
struct TRowImage {
    std::string values;
    std::vector<uint32_t> at;
    std::string flags;  // empty when no value has any
    int64_t ordinal = 0;
    // An origin row whose key a refused row has, met elsewhere than at a
    // refused row's place: compared as any other, excused at the end if nothing took it.
    bool maybeRefused = false;
    uint64_t keyHash = 0;
};

class TComparison {
public:
    TComparison(const TTableInput& in, TTableResult& r) : FIn(in), FR(r), FRow(*in.destination) {
        const std::string campos = GetSameFieldNames(*in.origin, *in.destination, {});
        // Read back as the copy reads it.
        ResolveFields(campos, *in.origin, FOrigin);
        ResolveFields(campos, *in.destination, FDestination);
        for (TField* d : FDestination) FExpected.push_back(FRow.FieldByName(d->FieldName()));
        for (const std::string& k : in.key) {
            const auto it = std::find_if(FDestination.begin(), FDestination.end(),
                                         [&](const TField* d) { return base::SameText(d->FieldName(), k); });
            if (it == FDestination.end()) {
                FKey.clear();
                break;
            }
            FKey.push_back(size_t(it - FDestination.begin()));
        }
        FR.keyed = !FKey.empty();
        if (in.refused && FR.keyed && in.refused->HasKeys()) {
            FRefusedKeys = &in.refused->Keys();
            FTaken.assign(FRefusedKeys->size(), false);
            FR.excusedByKey = true;
        }
        // Only the rules on compared columns: a column the origin lacks is
        // filled by its rule, but there is nothing of the origin's to compare it with.
        for (TBoundRule& r : BindRules(in.table, FRow))
            if (std::find(FExpected.begin(), FExpected.end(), r.field) != FExpected.end()) FRules.push_back(r);
        for (size_t i = 0; i < FDestination.size(); ++i) {
            const int from = FOrigin[i]->Info().Scale, to = FExpected[i]->Info().Scale;
            FMayRound.push_back(Exact(*FExpected[i]) && (from < to || FOrigin[i]->DataType() == dbx::TFieldType::ftFloat));
        }
    }

    void Run(const TProgress& progress) {
        dbx::TDataSet& o = *FIn.origin;
        dbx::TDataSet& d = *FIn.destination;
        int64_t ordinal = 0;
        TRowImage oi, di;
        std::string oid, did;
        const auto originLeft = [&] { return !o.Eof() && (FIn.originRows < 0 || ordinal < FIn.originRows); };
        while (originLeft() || !d.Eof()) {
            bool haveO = false, haveD = false;
            while (!haveO && originLeft()) {
                ++ordinal;
                if (Refused(ordinal)) {
                    ++FR.excused;
                } else {
                    Expect(oi, ordinal);
                    oi.maybeRefused = FMaybe;
                    oi.keyHash = FHash;
                    Identity(oi, oid);
                    haveO = true;
                }
                o.Next();
            }
            if (!d.Eof()) {
                Image(FDestination, di);
                Identity(di, did);
                haveD = true;
                di.ordinal = ++FR.destination;
                d.Next();
            }
            if (haveO && haveD && oid == did) {
                Compare(oi, di);
            } else {
                if (haveO) Place(oi, oid);
                if (haveD) PlaceDestination(di, did);
            }
            if (progress && FR.destination % kProgressEvery == 0 && haveD && !progress(FR.destination)) {
                FR.interrupted = true;
                return;
            }
        }
        // Told in the order the rows were read, not the map's.
        for (const TRowImage* row : ByOrdinal(FWaitingOrigin)) {
            if (row->maybeRefused && Take(row->keyHash)) {
                ++FR.excused;
                continue;
            }
            ++FR.missing;
            Note({TDiffKind::Missing, KeyText(*row), {}});
        }
        for (const TRowImage* row : ByOrdinal(FWaitingDestination)) {
            ++FR.differing;
            Note({TDiffKind::Extra, KeyText(*row), {}});
        }
    }

private:
    // Whether the origin's current row is one the copy refused: by its key
    // where the table has one, one origin row for each refused row of that
    // key; by its place where it has none. An origin row of a refused key at
    // a refused row's place is taken at once (the same order as the copy's
    // reading); one elsewhere may be a copied row of the same key, or the
    // refused row come in another order: it is compared as any other, and
    // excused at the end if no destination row took it (FMaybe). Without
    // places (the file of refused rows), a row of a refused key is taken at once.
    bool Refused(int64_t ordinal) {
        FMaybe = false;
        if (!FIn.refused) return false;
        if (!FR.excusedByKey) return FIn.refused->HasPlace(ordinal);
        FIdentity.clear();
        for (size_t i = 0; i < FKey.size(); ++i) {
            FOrigin[FKey[i]]->GetValue(FScratch);
            if (i) FIdentity += '\x1F';
            FIdentity += KeyLiteral(FScratch);
        }
        FHash = KeyHash(FIdentity);
        if (!FIn.refused->HasPlaces() || FIn.refused->HasPlace(ordinal)) {
            if (Take(FHash)) return true;
        }
        FMaybe = Untaken(FHash) != kNone;
        return false;
    }

    static constexpr size_t kNone = size_t(-1);
    // An untaken refused row of key `hash`, or kNone.
    size_t Untaken(uint64_t hash) const {
        const std::vector<uint64_t>& keys = *FRefusedKeys;
        for (auto it = std::lower_bound(keys.begin(), keys.end(), hash); it != keys.end() && *it == hash; ++it)
            if (!FTaken[size_t(it - keys.begin())]) return size_t(it - keys.begin());
        return kNone;
    }
    bool Take(uint64_t hash) {
        const size_t at = Untaken(hash);
        if (at == kNone) return false;
        FTaken[at] = true;
        return true;
    }

    // The origin's current row as the copy would have inserted it.
    void Expect(TRowImage& row, int64_t ordinal) {
        FRow.ClearRow();
        for (size_t i = 0; i < FOrigin.size(); ++i) {
            try {
                FExpected[i]->AssignValue(*FOrigin[i], FScratch);
            } catch (const Exception&) {
                // The copy lost this value too (counted in its "perdidos"): the
                // field stays null, as the copy's did.
                continue;
            }
            if (FMayRound[i]) {
                FOrigin[i]->GetValue(FScratch);
                if (Rounded(FScratch, *FExpected[i]))
                    ++FR.conversions[RoundingName(FExpected[i]->FieldName(), -FExpected[i]->Info().Scale)];
            }
        }
        for (const TBoundRule& r : FRules)
            if (ApplyRule(r)) ++FR.conversions[r.name];
        Image(FExpected, row);
        row.ordinal = ordinal;
        row.flags.clear();
        for (size_t i = 0; i < FExpected.size(); ++i)
            // The insert leaves a null out, and the column then takes its default.
            if (FExpected[i]->IsNull() && FDestination[i]->Info().HasDefault) {
                row.flags.resize(FExpected.size(), 0);
                row.flags[i] |= kTakesDefault;
            }
    }

    void Image(const std::vector<TField*>& fields, TRowImage& row) {
        row.values.clear();
        row.at.clear();
        row.flags.clear();
        for (TField* f : fields) {
            row.at.push_back(uint32_t(row.values.size()));
            f->GetValue(FScratch);
            AppendImage(FScratch, row.values);
        }
    }

    std::string_view Slice(const TRowImage& row, size_t i) const {
        const size_t end = i + 1 < row.at.size() ? row.at[i + 1] : row.values.size();
        return std::string_view(row.values).substr(row.at[i], end - row.at[i]);
    }

    void Identity(const TRowImage& row, std::string& id) const {
        if (FKey.empty()) {
            id = row.values;
            return;
        }
        id.clear();
        for (size_t k : FKey) id.append(Slice(row, k));
    }

    void Compare(const TRowImage& o, const TRowImage& d) {
        if (o.flags.empty() && o.values == d.values) {
            ++FR.verified;
            return;
        }
        TDifference diff{TDiffKind::Changed, KeyText(d), {}};
        std::vector<std::string> defaults;
        for (size_t i = 0; i < FDestination.size(); ++i) {
            const std::string_view a = Slice(o, i), b = Slice(d, i);
            if (a == b) continue;
            size_t at = 0;
            const Variant dv = ReadImage(std::string(b), at);
            if (i < o.flags.size() && (o.flags[i] & kTakesDefault) && !dv.IsNull()) {
                defaults.push_back(DefaultName(FDestination[i]->FieldName()));
                continue;
            }
            at = 0;
            const Variant ov = ReadImage(std::string(a), at);
            diff.columns.push_back({FDestination[i]->FieldName(), ValueText(ov), ValueText(dv)});
        }
        if (diff.columns.empty()) {
            ++FR.verified;
            for (const std::string& name : defaults) ++FR.conversions[name];
            return;
        }
        ++FR.differing;
        Note(std::move(diff));
    }

    void Place(const TRowImage& o, const std::string& id) {
        const auto it = FWaitingDestination.find(id);
        if (it == FWaitingDestination.end()) {
            FWaitingOrigin.emplace(id, o);
            return;
        }
        Compare(o, it->second);
        FWaitingDestination.erase(it);
    }

    void PlaceDestination(const TRowImage& d, const std::string& id) {
        const auto it = FWaitingOrigin.find(id);
        if (it == FWaitingOrigin.end()) {
            FWaitingDestination.emplace(id, d);
            return;
        }
        Compare(it->second, d);
        FWaitingOrigin.erase(it);
    }

    using TWaiting = std::unordered_multimap<std::string, TRowImage>;
    static std::vector<const TRowImage*> ByOrdinal(const TWaiting& rows) {
        std::vector<const TRowImage*> sorted;
        for (const auto& [id, row] : rows) sorted.push_back(&row);
        std::sort(sorted.begin(), sorted.end(),
                  [](const TRowImage* a, const TRowImage* b) { return a->ordinal < b->ordinal; });
        return sorted;
    }

    // "[CLI_ID = 3]"; every value where there is no key.
    std::string KeyText(const TRowImage& row) const {
        std::vector<std::string> names, texts;
        for (size_t i = 0; i < FDestination.size(); ++i) {
            if (!FKey.empty() && std::find(FKey.begin(), FKey.end(), i) == FKey.end()) continue;
            size_t at = 0;
            names.push_back(FDestination[i]->FieldName());
            texts.push_back(ValueText(ReadImage(std::string(Slice(row, i)), at)));
        }
        const std::string note = dbx::RowKeyNote(names, texts);
        return note.empty() ? "[]" : note;
    }

    void Note(TDifference diff) {
        if (FR.shown.size() < kShownDifferences) FR.shown.push_back(std::move(diff));
        else ++FR.notShown;
    }

    const TTableInput& FIn;
    TTableResult& FR;
    TRowBuffer FRow;
    std::vector<TField*> FOrigin, FDestination, FExpected;
    std::vector<size_t> FKey;  // indices into the matched columns
    std::vector<bool> FMayRound;
    std::vector<TBoundRule> FRules;
    Variant FScratch;
    TWaiting FWaitingOrigin, FWaitingDestination;
    const std::vector<uint64_t>* FRefusedKeys = nullptr;  // sorted
    std::vector<bool> FTaken;                      // each refused row excuses one origin row
    std::string FIdentity;
    bool FMaybe = false;  // the current origin row's, see Refused
    uint64_t FHash = 0;
};
}  // namespace

TTableResult CompareTable(const TTableInput& input, const TProgress& progress) {
    if (!input.origin || !input.destination) throw Exception("CompareTable: tabelas não abertas");
    TTableResult r;
    r.table = input.table;
    TComparison c(input, r);
    c.Run(progress);
    return r;
}

}  // namespace proof
