#pragma once
// Record formats: where each field of a record of one format lies, and of what
// type; the system tables' built-in format 0 per on-disk structure.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ods/Header.h"

namespace ods {

// Stored data types (descriptor codes).
enum TDtype : uint8_t {
    dtNone = 0, dtText = 1, dtCString = 2, dtVarying = 3, dtShort = 8, dtLong = 9, dtQuad = 10, dtReal = 11,
    dtDouble = 12, dtDFloat = 13, dtSqlDate = 14, dtSqlTime = 15, dtTimestamp = 16, dtBlob = 17, dtArray = 18,
    dtInt64 = 19, dtBoolean = 21
};

struct TDesc {
    uint8_t Dtype = dtNone;
    int8_t Scale = 0;
    uint16_t Length = 0;
    int16_t SubType = 0;
    uint32_t Offset = 0;
};

struct TFormat {
    std::vector<TDesc> Fields;  // index = field id
    uint32_t Length = 0;        // the decompressed record's exact length
    // ODS 12: values this format gives a field absent from older records.
    std::map<uint16_t, std::pair<TDesc, std::string>> Defaults;

    bool Stores(unsigned id) const { return id < Fields.size() && Fields[id].Dtype != dtNone && Fields[id].Offset != 0; }
};

// Parses an RDB$FORMATS descriptor blob (segment prefixes already removed).
// Returns false when it is malformed.
bool ParseFormat(const std::string& blob, bool ods12, TFormat& out);

// System relations the reader needs.
enum TSystemRelation : uint16_t { relPages = 0, relFields = 2, relRelationFields = 5, relRelations = 6, relFormats = 8 };

// Format 0 of a system relation, built into the engine (per layout).
TFormat SystemFormat0(uint16_t relationId, TLayout layout);

// Field ids of the system fields the reader uses.
namespace sys {
enum Pages { pgPageNumber = 0, pgRelationId = 1, pgSequence = 2, pgType = 3 };
enum Relations {
    relViewBlr = 0, relRelationId = 3, relSystemFlag = 4, relFormat = 6, relName = 8, relExternalFile = 10,
    relOwnerName = 13, relRelationType = 16
};
enum RelationFields {
    rfFieldName = 0, rfRelationName = 1, rfFieldSource = 2, rfPosition = 6, rfFieldId = 9, rfDefaultValue = 12,
    rfSystemFlag = 13, rfNullFlag = 16, rfCollationId = 18
};
enum Fields {
    fldName = 0, fldComputedBlr = 4, fldDefaultValue = 6, fldLength = 8, fldScale = 9, fldType = 10, fldSubType = 11,
    fldDimensions = 22, fldNullFlag = 23, fldCharLength = 24, fldCharSet = 26
};
enum Formats { fmtRelationId = 0, fmtFormat = 1, fmtDescriptor = 2 };
}  // namespace sys

}  // namespace ods
