// The new database's size, estimated from the structure file and the origin's pages (see SpaceEstimate.h).
#include "dbx/SpaceEstimate.h"

#include <sys/stat.h>

#include "base/Text.h"
#include "dbx/TPageOrigin.h"
#include "ods/Database.h"

namespace dbx {

namespace {
// Each row also costs its slot in its data page's line index.
constexpr uint64_t kLineSlot = 4;
}  // namespace

std::optional<TSpaceEstimate> EstimateDestinationSize(const std::string& structure, const std::string& origin,
                                                      const std::vector<std::string>& tables) {
    struct stat st {};
    if (::stat(structure.c_str(), &st) != 0 || !ReadFromPages(origin)) return std::nullopt;
    TSpaceEstimate e;
    e.Structure = static_cast<uint64_t>(st.st_size);
    try {
        // The structure's free pages take the first rows without the file growing.
        const std::unique_ptr<ods::TDatabase> copied = ods::TDatabase::Open(structure);
        e.StructureFree = copied->FreePages() * copied->PageSize();
        const std::unique_ptr<ods::TDatabase> db = ods::TDatabase::Open(origin);
        for (const std::string& name : tables) {
            // Unquoted names, as the copier's "select * from <table>" finds them.
            const ods::TTable* t = db->FindTable(base::UpperCase(name));
            if (!t) continue;
            const ods::TTableSize size = db->MeasureTable(*t);
            e.Records += size.Records;
            e.Rows += size.Bytes + size.Records * kLineSlot;
        }
    } catch (const Exception&) {
        return std::nullopt;
    }
    return e;
}

}  // namespace dbx
