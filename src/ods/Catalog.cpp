// The bootstrap: RDB$PAGES from the header's pointer, then the formats, then
// the tables, their fields and the fields' types.
#include "ods/Catalog.h"

#include <algorithm>
#include <set>

#include "ods/Blob.h"
#include "ods/Bytes.h"
#include "ods/DataPages.h"
#include "ods/Scan.h"

namespace ods {

// Reads the catalog in dependency order. ReadPages scans RDB$PAGES through its built-in format 0,
// registers each pointer page in the store through AddPointerPage, and returns the inventory
// pages. ReadCatalog then finds each system table through store.PointerPages. It reads RDB$FORMATS
// first, because RDB$RELATIONS, RDB$RELATION_FIELDS and RDB$FIELDS records of formats other than 0
// are laid out by those formats. From them it builds one TTableMeta per user table. TSysRow reads
// one record image by field id, and ForEachRow scans visible records, logging per-record damage in
// the TSystemTable rather than stopping. Damage either refuses the whole file or leaves the
// affected tables' Unknown reason set.
std::vector<uint32_t> ReadPages(TStore& store) {
    // RDB$PAGES is always read through format 0, since no RDB$FORMATS can be known before its
    // pages are.
    const TFormat format = SystemFormat0(relPages, store.Header().Layout);
    // The chain starts at the header's pointer instead of a store lookup, because the store's
    // pointer-page map is what this loop fills. A null log makes any pointer-page damage throw.
    const TDataPages pages(store, relPages, store.PointerPages(relPages, store.Header().PagesPointer), nullptr);
    TScan scan(store, pages);
    std::map<uint32_t, uint32_t> tips;
    std::vector<uint8_t> image;
    TUsedLines used;
    uint32_t page;
    uint16_t line;
    uint64_t number;
    while (scan.Next(page, line, number)) {
        const TRecordHeader h = store.ReadHeader(relPages, page, line);
        // Only the system transaction writes RDB$PAGES.
        if (h.Tx != 0) Damage(page, "registro de RDB$PAGES de outra transação que a do sistema");
        // Deleted versions are skipped only after the system-transaction check, so a foreign
        // transaction's deleted record still refuses the file.
        if (h.Flags & rfDeleted) continue;
        if (h.Format != 0) Damage(page, "registro de RDB$PAGES em formato desconhecido");
        image.clear();
        // `used` is shared by every ReadData call of this scan.
        store.ReadData(relPages, h, image, format.Length, used);
        // A record that decodes to any length but the format's is refused rather than read at
        // shifted offsets.
        if (image.size() != format.Length) Damage(page, "registro de RDB$PAGES de tamanho inválido");
        const uint32_t pageNumber = U32(image.data() + format.Fields[sys::pgPageNumber].Offset);
        const uint16_t relation = U16(image.data() + format.Fields[sys::pgRelationId].Offset);
        const uint32_t sequence = U32(image.data() + format.Fields[sys::pgSequence].Offset);
        const int16_t type = S16(image.data() + format.Fields[sys::pgType].Offset);
        // Index-root and generator pages are accepted and ignored. Any other page type refuses the
        // file.
        switch (type) {
            case ptPointer: store.AddPointerPage(relation, sequence, pageNumber); break;
            // A repeated TIP sequence keeps the last page met.
            case ptTip: tips[sequence] = pageNumber; break;
            case ptIndexRoot: case ptGenerator: break;
            default: Damage(page, "registro de RDB$PAGES com tipo de página " + std::to_string(type));
        }
    }
    std::vector<uint32_t> list;
    // The list stops at the first missing sequence. For example, tips {0:100, 1:200, 3:400} return
    // [100, 200], and page 400 is dropped.
    for (uint32_t seq = 0; tips.count(seq); ++seq) list.push_back(tips[seq]);
    return list;
}

namespace {
// One system record, read by field id through its format.
class TSysRow {
public:
    // Only references are kept, so a row is valid only while its format and image live. ForEachRow
    // reuses the image for the next record.
    TSysRow(const TFormat& f, const std::vector<uint8_t>& image) : F(f), I(image) {}
    bool Has(unsigned id) const { return F.Stores(id); }
    // A field the format does not store reads as null. Otherwise bit `id` of the bitmap at the
    // start of the image decides.
    bool Null(unsigned id) const { return !Has(id) || (I[id / 8] >> (id % 8)) & 1; }
    // Null fields and fields of any type other than dtShort or dtLong give `otherwise`, so a
    // damaged descriptor yields the default rather than a misread value.
    int Int(unsigned id, int otherwise = 0) const {
        if (Null(id)) return otherwise;
        const TDesc& d = F.Fields[id];
        // A system record of another format than 0 is laid out by its own
        // descriptors, which damage may have given another type.
        if (d.Dtype != dtLong && d.Dtype != dtShort) return otherwise;
        const uint8_t* p = I.data() + d.Offset;
        return d.Dtype == dtLong ? S32(p) : S16(p);
    }
    // Trailing spaces and NULs are trimmed, so a blank or null text reads as "". The varying
    // length prefix is clamped to the field's room: with Length 33 and a prefix of 40, 31 bytes
    // are taken.
    std::string Text(unsigned id) const {
        if (Null(id)) return "";
        const TDesc& d = F.Fields[id];
        const char* p = reinterpret_cast<const char*>(I.data() + d.Offset);
        std::string s;
        if (d.Dtype == dtVarying) s.assign(p + 2, std::min<size_t>(U16(I.data() + d.Offset), d.Length - 2u));
        else s.assign(p, d.Length);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
        return s;
    }
    // A null or non-blob field gives one static zeroed id, shared by every call.
    const uint8_t* BlobId(unsigned id) const {
        static const uint8_t kEmpty[8] = {};
        if (Null(id) || F.Fields[id].Dtype != dtBlob) return kEmpty;
        return I.data() + F.Fields[id].Offset;
    }

private:
    const TFormat& F;
    const std::vector<uint8_t>& I;
};

// A system table read past its damage: what could not be read is logged, and
// the tables it would have described are judged from that afterwards.
struct TSystemTable {
    // Store owns the formats and Formats points into it. A std::map keeps its nodes in place, so
    // those pointers stay valid as entries are added.
    explicit TSystemTable(uint16_t relation) : Relation(relation) {}
    uint16_t Relation;
    std::map<uint8_t, TFormat> Store;
    TFormats Formats{};
    // Set by ReadCatalog's `system` lambda before any ForEachRow.
    std::unique_ptr<TDataPages> Pages;
    TDamageLog Log;
    TBlobsRead Blobs;
    // True once any record, value or page of the table was logged.
    bool Damaged() const { return !Log.Empty(); }
};

// Each visible record is handed to `fn` as a TSysRow. `Visible` sets `format` to the record's
// format number. The try also covers `fn`, so an EPageDamage thrown while handling a row is logged
// against that row and the scan goes on.
template <class Fn>
void ForEachRow(TStore& store, TVersionReader& versions, TSystemTable& t, Fn fn) {
    TScan scan(store, *t.Pages, &t.Log);
    std::vector<uint8_t> image;
    uint32_t page;
    uint16_t line;
    uint64_t number;
    uint8_t format = 0;
    while (scan.Next(page, line, number)) {
        try {
            if (versions.Visible(t.Relation, t.Formats, page, line, format, image)) fn(TSysRow(*t.Formats[format], image));
        } catch (const EPageDamage& e) {
            t.Log.Record(page, line, e);
        }
    }
}

// Turns RDB$FIELDS type codes into the descriptor a stored field of that type would have. Varying
// adds 2 bytes for its length prefix: type 37 with length 10 gives dtVarying of Length 12. Text
// keeps the character set in SubType, and blob keeps it in Scale. Any other code gives dtNone,
// which the caller turns into a skipped column.
TDesc TargetOf(int type, int length, int scale, int subType, int charSet) {
    TDesc d;
    d.Scale = int8_t(scale);
    d.SubType = int16_t(subType);
    switch (type) {
        case 7: d.Dtype = dtShort; d.Length = 2; break;
        case 8: d.Dtype = dtLong; d.Length = 4; break;
        case 16: d.Dtype = dtInt64; d.Length = 8; break;
        case 10: d.Dtype = dtReal; d.Length = 4; break;
        case 27: d.Dtype = dtDouble; d.Length = 8; break;
        case 12: d.Dtype = dtSqlDate; d.Length = 4; break;
        case 13: d.Dtype = dtSqlTime; d.Length = 4; break;
        case 35: d.Dtype = dtTimestamp; d.Length = 8; break;
        case 14: d.Dtype = dtText; d.Length = uint16_t(length); d.SubType = int16_t(charSet); break;
        case 37: d.Dtype = dtVarying; d.Length = uint16_t(length + 2); d.SubType = int16_t(charSet); break;
        case 261: d.Dtype = dtBlob; d.Length = 8; d.Scale = int8_t(charSet); break;
        case 23: d.Dtype = dtBoolean; d.Length = 1; break;
        default: d.Dtype = dtNone; break;
    }
    return d;
}

// Every dtype not listed, dtNone included, maps to Boolean. Columns of dtNone are skipped, so
// their type is never used.
TType TypeOf(uint8_t dtype) {
    switch (dtype) {
        case dtShort: return TType::SmallInt;
        case dtLong: return TType::Integer;
        case dtInt64: return TType::BigInt;
        case dtReal: return TType::Float;
        case dtDouble: return TType::Double;
        case dtSqlDate: return TType::Date;
        case dtSqlTime: return TType::Time;
        case dtTimestamp: return TType::Timestamp;
        case dtText: return TType::Char;
        case dtVarying: return TType::VarChar;
        case dtBlob: return TType::Blob;
        default: return TType::Boolean;
    }
}

// The name given as the skip reason for type codes that TargetOf leaves at dtNone.
const char* UnsupportedName(int type) {
    switch (type) {
        case 9: return "QUAD";
        case 11: return "D_FLOAT";
        case 40: return "CSTRING";
        case 45: return "BLOB_ID";
        default: return "DESCONHECIDO";
    }
}
}  // namespace

// Returns the user tables sorted by name. A table that cannot be read is still returned, with its
// Unknown reason set. Damage that leaves a table unseen throws instead.
std::vector<std::unique_ptr<TTableMeta>> ReadCatalog(TStore& store, TVersionReader& versions) {
    const TLayout layout = store.Header().Layout;
    const bool ods12 = store.Ods12();
    // A system table without pointer pages throws outside ForEachRow, so it refuses the whole
    // catalog. Format 0 is always the built-in one.
    auto system = [&](TSystemTable& t) {
        const std::vector<uint32_t> pointerPages = store.PointerPages(t.Relation);
        if (pointerPages.empty()) Damage(0, "a tabela de sistema " + std::to_string(t.Relation) + " não tem páginas");
        t.Pages = std::make_unique<TDataPages>(store, t.Relation, pointerPages, &t.Log);
        t.Store[0] = SystemFormat0(t.Relation, layout);
        t.Formats[0] = &t.Store[0];
    };

    // Formats first: system records of other formats than 0 are read through them.
    TSystemTable formats{relFormats};
    // RDB$FORMATS is read only through format 0, as withFormats is never applied to it.
    system(formats);
    std::map<std::pair<uint16_t, uint8_t>, TFormat> allFormats;
    std::string blob;
    ForEachRow(store, versions, formats, [&](const TSysRow& r) {
        const int relation = r.Int(sys::fmtRelationId, -1), number = r.Int(sys::fmtFormat, -1);
        // Rows with a null or negative relation, or a format number outside 0..255, are dropped
        // silently. Only 0..255 fit TFormats' uint8_t keys.
        if (relation < 0 || number < 0 || number > 255) return;
        // `blob` is reused for each row's descriptor.
        ReadBlob(store, *formats.Pages, r.BlobId(sys::fmtDescriptor), blob, formats.Blobs);
        TFormat f;
        // This Damage is caught by ForEachRow and logged as damage of RDB$FORMATS, so it counts
        // later through formats.Damaged().
        if (!ParseFormat(blob, ods12, f))
            Damage(0, "descritor de formato inválido (tabela " + std::to_string(relation) + ", formato " +
                          std::to_string(number) + ")");
        // A repeated (relation, format) pair keeps the last row read.
        allFormats[{uint16_t(relation), uint8_t(number)}] = std::move(f);
    });
    // Copies a system table's formats other than 0. Format 0 stays the built-in one even when
    // RDB$FORMATS lists it.
    auto withFormats = [&](TSystemTable& t) {
        for (auto& [key, f] : allFormats)
            if (key.first == t.Relation && key.second != 0) {
                t.Store[key.second] = f;
                t.Formats[key.second] = &t.Store[key.second];
            }
    };

    TSystemTable relations{relRelations}, relationFields{relRelationFields}, fields{relFields};
    system(relations);
    system(relationFields);
    system(fields);
    // Formats must be attached before the scans below, since records of these tables may be in any
    // of them.
    withFormats(relations);
    withFormats(relationFields);
    withFormats(fields);

    struct TFieldRow {
        int Type, Length, Scale, SubType, CharSet, Dimensions;
        bool Computed, NotNull;
        std::string DefaultBlr;
    };
    // Keyed by the trimmed field name, and a repeated name keeps the last row. Null integers read
    // as 0.
    std::map<std::string, TFieldRow> fieldRows;
    ForEachRow(store, versions, fields, [&](const TSysRow& r) {
        TFieldRow f{r.Int(sys::fldType), r.Int(sys::fldLength), r.Int(sys::fldScale), r.Int(sys::fldSubType),
                    r.Int(sys::fldCharSet), r.Int(sys::fldDimensions), !r.Null(sys::fldComputedBlr),
                    r.Int(sys::fldNullFlag) == 1, ""};
        if (!r.Null(sys::fldDefaultValue)) ReadBlob(store, *fields.Pages, r.BlobId(sys::fldDefaultValue), f.DefaultBlr, fields.Blobs);
        fieldRows[r.Text(sys::fldName)] = std::move(f);
    });

    auto tables = std::vector<std::unique_ptr<TTableMeta>>();
    std::map<std::string, TTableMeta*> byName;
    // A null relation id is grouped under -1, which is below 128 and so never becomes a table.
    std::map<int, std::vector<std::string>> described;  // every relation RDB$RELATIONS names, with its names
    ForEachRow(store, versions, relations, [&](const TSysRow& r) {
        const int id = r.Int(sys::relRelationId, -1);
        described[id].push_back(r.Text(sys::relName));
        // Ids below 128 and rows with a nonzero system flag are system tables.
        if (id < 128 || r.Int(sys::relSystemFlag) != 0) return;
        // Views (view BLR present) and external tables (file name present) hold no records to
        // read.
        if (!r.Null(sys::relViewBlr) || !r.Text(sys::relExternalFile).empty()) return;
        // Relation type is tested only where the row's format stores it, so rows without it count
        // as plain tables.
        if (r.Has(sys::relRelationType) && r.Int(sys::relRelationType) != 0) return;
        auto t = std::make_unique<TTableMeta>();
        t->Table.Name = r.Text(sys::relName);
        t->Table.RelationId = uint16_t(id);
        t->Owner = r.Text(sys::relOwnerName);
        // The current format may be 256 or more, and then no format can match it below.
        t->CurrentFormat = uint16_t(r.Int(sys::relFormat));
        // Only this table's formats: a file may hold thousands of tables. A
        // number met before is refused below, and its formats not copied again.
        if (described[id].size() == 1)
            for (auto it = allFormats.lower_bound({uint16_t(id), 0}); it != allFormats.end() && it->first.first == id;
                 ++it) {
                // Copied into the table's own store so that its pointers in Formats refer to
                // memory the table owns.
                t->FormatStore[it->first.second] = it->second;
                t->Formats[it->first.second] = &t->FormatStore[it->first.second];
            }
        // A repeated name points byName at the later table.
        byName[t->Table.Name] = t.get();
        tables.push_back(std::move(t));
    });

    // Two rows of one number: the pages of that number belong to one of them at
    // most, and which one is unknown. Neither is read, rather than one given
    // the other's rows.
    for (auto& t : tables) {
        // Every table sharing a number gets the reason, including the first one, which holds the
        // formats.
        const std::vector<std::string>& names = described[t->Table.RelationId];
        if (names.size() < 2) continue;
        // A few names say it; a damaged file may repeat one number thousands of times.
        constexpr size_t kNamed = 3;
        std::string all;
        for (size_t i = 0; i < names.size() && i < kNamed; ++i)
            all += (i == 0 ? "" : i + 1 == names.size() ? " e " : ", ") + names[i];
        if (names.size() > kNamed) all += " e mais " + std::to_string(names.size() - kNamed);
        t->Unknown = "RDB$RELATIONS dá o número " + std::to_string(t->Table.RelationId) + " a " +
                     std::to_string(names.size()) + " tabelas (" + all +
                     "): não se sabe de qual são as páginas desse número";
    }

    // A table whose row went with the damage would vanish unseen: refuse the file instead.
    if (relations.Damaged())
        for (uint16_t id : store.Relations())
            if (id >= 128 && !described.count(id)) {
                // The refusal quotes the first damage logged in RDB$RELATIONS, as the likely place
                // the row went.
                const TDamage& first = relations.Log.Report().Items.front();
                Damage(first.Page, "RDB$RELATIONS não descreve a tabela de número " + std::to_string(id) + " (" + first.Text + ")");
            }

    struct TColumnRow {
        int Position, FieldId;
        TColumnMeta Meta;
        TColumn Column;
        std::string Skip;
    };
    // Rows are collected per table, then sorted and split once all are read.
    std::map<TTableMeta*, std::vector<TColumnRow>> columns;
    std::map<TTableMeta*, std::set<int>> fieldIds;  // every column's, computed ones too
    ForEachRow(store, versions, relationFields, [&](const TSysRow& r) {
        // Rows of relations that are not user tables, or whose table row was lost, are ignored.
        auto table = byName.find(r.Text(sys::rfRelationName));
        if (table == byName.end()) return;
        TColumnRow c{r.Int(sys::rfPosition), r.Int(sys::rfFieldId), {}, {}, ""};
        c.Column.Name = r.Text(sys::rfFieldName);
        // The id is recorded before the type lookup, so a column without a type still counts as
        // described in the stored-field check below.
        fieldIds[table->second].insert(c.FieldId);
        auto source = fieldRows.find(r.Text(sys::rfFieldSource));
        // Only the first reason per table is kept. When RDB$FIELDS was damaged, its first damage
        // is quoted as the likely cause.
        if (source == fieldRows.end()) {
            if (table->second->Unknown.empty())
                table->second->Unknown = "a coluna " + c.Column.Name + " não tem tipo em RDB$FIELDS" +
                                         (fields.Damaged() ? " (" + fields.Log.Report().Items.front().Text + ")" : "");
            return;
        }
        const TFieldRow& f = source->second;
        c.Meta.FieldId = uint16_t(c.FieldId);
        c.Meta.Target = TargetOf(f.Type, f.Length, f.Scale, f.SubType, f.CharSet);
        // Order of reasons: computed is checked before array, and array before unsupported type.
        if (f.Computed) c.Skip = "COMPUTED";
        else if (f.Dimensions > 0) c.Skip = "ARRAY";
        else if (c.Meta.Target.Dtype == dtNone) c.Skip = UnsupportedName(f.Type);
        c.Column.Type = TypeOf(c.Meta.Target.Dtype);
        // Length is kept only for CHAR (14) and VARCHAR (37) and is 0 for every other type.
        c.Column.Length = (f.Type == 14 || f.Type == 37) ? unsigned(f.Length) : 0;
        // A text of no bytes, or longer than a record holds, is no column a
        // sound file describes; its readers would size buffers by it.
        constexpr int kMaxText = 32767;
        // Checked only for columns that will be read. A skipped computed or array text column may
        // have any length. Both 0 and 40000 make the table unreadable.
        if (c.Skip.empty() && (f.Type == 14 || f.Type == 37) && (f.Length <= 0 || f.Length > kMaxText)) {
            if (table->second->Unknown.empty())
                table->second->Unknown = "a coluna " + c.Column.Name + " tem tamanho impossível (" +
                                         std::to_string(f.Length) + ") em RDB$FIELDS";
            return;
        }
        c.Column.Scale = f.Scale;
        // Sub-type is kept only for blobs. Character set is kept for text types and for blobs of
        // sub-type 1.
        c.Column.SubType = f.Type == 261 ? f.SubType : 0;
        c.Column.CharSet = (f.Type == 14 || f.Type == 37 || (f.Type == 261 && f.SubType == 1)) ? unsigned(f.CharSet) : 0;
        // A column is NOT NULL when either its domain or its own row has a null flag of 1.
        c.Column.Nullable = !(f.NotNull || r.Int(sys::rfNullFlag) == 1);
        c.Column.HasDefault = !r.Null(sys::rfDefaultValue) || !f.DefaultBlr.empty();
        // Before ODS 12, a NOT NULL column's default BLR is kept so that older records lacking the
        // field can be given it. The column's own default wins over the domain's.
        if (!ods12 && !c.Column.Nullable) {
            std::string blr;
            if (!r.Null(sys::rfDefaultValue)) ReadBlob(store, *relationFields.Pages, r.BlobId(sys::rfDefaultValue), blr, relationFields.Blobs);
            if (blr.empty()) blr = f.DefaultBlr;
            c.Meta.HasDefault = !blr.empty();
            c.Meta.DefaultBlr = std::move(blr);
        }
        columns[table->second].push_back(std::move(c));
    });

    for (auto& [table, list] : columns) {
        // Ordered by position, then by field id. Rows equal on both keep their scan order.
        std::stable_sort(list.begin(), list.end(), [](const TColumnRow& a, const TColumnRow& b) {
            return a.Position != b.Position ? a.Position < b.Position : a.FieldId < b.FieldId;
        });
        for (TColumnRow& c : list) {
            // Skipped columns go only to Table.Skipped, so Table.Columns and Columns stay
            // parallel.
            if (!c.Skip.empty()) {
                table->Table.Skipped.push_back({c.Column.Name, c.Skip});
                continue;
            }
            table->Table.Columns.push_back(c.Column);
            table->Columns.push_back(c.Meta);
        }
    }
    // Rows of the system tables lost to damage may have described a table:
    // one whose current format or whose stored fields went with them is unknown.
    for (auto& t : tables) {
        // A reason already set is kept.
        if (!t->Unknown.empty()) continue;
        // A current format of 256 or more cannot be held in TFormats and counts as missing.
        const TFormat* current = t->CurrentFormat < 256 ? t->Formats[t->CurrentFormat] : nullptr;
        // A missing current format makes the table unknown only when RDB$FORMATS was damaged.
        // Otherwise the table is left as is.
        if (!current && formats.Damaged()) {
            t->Unknown = "o formato " + std::to_string(t->CurrentFormat) + " da tabela não pôde ser lido de RDB$FORMATS (" +
                         formats.Log.Report().Items.front().Text + ")";
            continue;
        }
        // When RDB$RELATION_FIELDS was damaged, each field the current format stores must have had
        // a row. The first missing id is reported.
        if (current && relationFields.Damaged())
            for (unsigned id = 0; id < current->Fields.size(); ++id)
                if (current->Stores(id) && !fieldIds[t.get()].count(int(id))) {
                    t->Unknown = "a coluna de número " + std::to_string(id) +
                                 " da tabela não pôde ser lida de RDB$RELATION_FIELDS (" +
                                 relationFields.Log.Report().Items.front().Text + ")";
                    break;
                }
    }
    // Sorted by name for the caller. A repeated name keeps no set order.
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a->Table.Name < b->Table.Name; });
    return tables;
}

}  // namespace ods
