// Descriptor arrays of RDB$FORMATS, and the built-in format 0 of the system
// relations at the offsets each engine generation laid them out.
#include "ods/Format.h"

#include "ods/Bytes.h"

namespace ods {

namespace {
// Reads one 12-byte descriptor: type at byte 0, signed scale at 1, length at 2, signed subtype at
// 4, offset at 8; bytes 6 and 7 are not read.
TDesc ReadDesc(const uint8_t* p) {
    TDesc d;
    d.Dtype = p[0];
    d.Scale = int8_t(p[1]);
    d.Length = U16(p + 2);
    d.SubType = S16(p + 4);
    d.Offset = U32(p + 8);
    return d;
}

// A descriptor whose length suits its type.
bool WidthFits(const TDesc& d) {
    // Fixed-width types must match their width exactly, so a dtShort of length 4 is refused. A
    // varying field needs at least its 2-byte count, and any other type needs at least one byte.
    switch (d.Dtype) {
        case dtShort: return d.Length == 2;
        case dtLong: case dtReal: case dtSqlDate: case dtSqlTime: return d.Length == 4;
        case dtInt64: case dtDouble: case dtTimestamp: case dtBlob: case dtArray: case dtQuad: return d.Length == 8;
        case dtBoolean: return d.Length == 1;
        case dtVarying: return d.Length >= 2;
        default: return d.Length >= 1;
    }
}

// The engine's record length: the end of the last stored field.
uint32_t RecordLength(const std::vector<TDesc>& fields) {
    // Takes the end of the last stored field in array order, not the largest end; fields of dtNone
    // or offset 0 are passed over. For fields at 4 (length 4) and 8 (length 2) this gives 10. A
    // later field that ends before an earlier one makes the bounds check in ParseFormat refuse the
    // format.
    uint32_t length = 0;
    for (const TDesc& d : fields)
        if (d.Dtype != dtNone && d.Offset != 0) length = d.Offset + d.Length;
    return length;
}
}  // namespace

bool ParseFormat(const std::string& blob, bool ods12, TFormat& out) {
    const auto* p = reinterpret_cast<const uint8_t*>(blob.data());
    const size_t n = blob.size();
    // Reset first, so nothing from an earlier call stays in out.
    out = TFormat();
    if (!ods12) {
        // A bare array of 12-byte descriptors.
        if (n % 12 != 0) return false;
        for (size_t at = 0; at < n; at += 12) out.Fields.push_back(ReadDesc(p + at));
    } else {
        // A count, the descriptors, then the stored defaults.
        if (n < 2) return false;
        const size_t count = U16(p);
        size_t at = 2;
        // The count is at most 65535, so count * 12 cannot overflow size_t here.
        if (at + count * 12 > n) return false;
        for (size_t i = 0; i < count; ++i, at += 12) out.Fields.push_back(ReadDesc(p + at));
        // The defaults section is optional: with fewer than 2 bytes left after the descriptors,
        // the format has no defaults. Each default is a 2-byte field id, a 12-byte descriptor,
        // then that descriptor's Length bytes of value.
        if (at + 2 <= n) {
            const size_t defaults = U16(p + at);
            at += 2;
            for (size_t i = 0; i < defaults; ++i) {
                if (at + 14 > n) return false;
                const uint16_t id = U16(p + at);
                const TDesc d = ReadDesc(p + at + 2);
                at += 14;
                if (at + d.Length > n) return false;
                // A repeated id replaces the earlier default.
                out.Defaults[id] = {d, std::string(blob, at, d.Length)};
                at += d.Length;
            }
        }
    }
    out.Length = RecordLength(out.Fields);
    if (out.Length > 65535) return false;
    // Every stored field inside the record, after the null bitmap's bytes, of its type's width.
    const uint32_t bitmap = (uint32_t(out.Fields.size()) + 7) / 8;
    for (const TDesc& d : out.Fields)
        if (d.Dtype != dtNone && d.Offset != 0 &&
            (!WidthFits(d) || d.Offset < bitmap || d.Offset + d.Length > out.Length))
            return false;
    for (const auto& [id, value] : out.Defaults)
        if (!WidthFits(value.first) || value.first.Length > value.second.size()) return false;
    return true;
}

namespace {
// One system field: its type and length, and its offset per layout
// (10.x, 11.0, 11.1, 11.2, 12.0); 0 = not in that layout.
struct TSysField {
    // A single type serves all layouts, while length and offset may differ per layout.
    uint8_t Dtype;
    uint16_t Length[5];
    uint16_t Offset[5];
};

// SAME repeats one value for all five layouts; the others expand to a type and its length in every
// layout.
#define SAME(v) {v, v, v, v, v}
#define CHAR31 dtText, SAME(31)
#define SHORT dtShort, SAME(2)
#define LONG dtLong, SAME(4)
#define BLOBID dtBlob, SAME(8)

const TSysField kPages[] = {
    {LONG, SAME(4)}, {SHORT, SAME(8)}, {LONG, SAME(12)}, {SHORT, SAME(16)},
};
const uint16_t kPagesLength[5] = SAME(18);

// From 10.x to 11.0 every field moves 4 bytes on. In 11.2 the varying field grows by 2, and the
// fields after it move 8. The last short is absent before 11.1.
const TSysField kRelations[] = {
    {BLOBID, {4, 8, 8, 8, 8}},
    {BLOBID, {12, 16, 16, 16, 16}},
    {BLOBID, {20, 24, 24, 24, 24}},
    {SHORT, {28, 32, 32, 32, 32}},
    {SHORT, {30, 34, 34, 34, 34}},
    {SHORT, {32, 36, 36, 36, 36}},
    {SHORT, {34, 38, 38, 38, 38}},
    {SHORT, {36, 40, 40, 40, 40}},
    {CHAR31, {38, 42, 42, 42, 42}},
    {CHAR31, {69, 73, 73, 73, 73}},
    {dtVarying, {255, 255, 255, 257, 257}, SAME(104)},
    {BLOBID, {356, 360, 360, 368, 368}},
    {BLOBID, {364, 368, 368, 376, 376}},
    {CHAR31, {372, 376, 376, 384, 384}},
    {CHAR31, {403, 407, 407, 415, 415}},
    {SHORT, {434, 438, 438, 446, 446}},
    {SHORT, {0, 0, 440, 448, 448}},
};
const uint16_t kRelationsLength[5] = {436, 440, 442, 450, 450};

// The last two fields exist only in 12.0, which also lengthens the record to 444.
const TSysField kRelationFields[] = {
    {CHAR31, SAME(4)},
    {CHAR31, SAME(35)},
    {CHAR31, SAME(66)},
    {CHAR31, SAME(97)},
    {CHAR31, SAME(128)},
    {dtVarying, {127, 127, 127, 129, 129}, SAME(160)},
    {SHORT, {288, 288, 288, 290, 290}},
    {BLOBID, {292, 296, 296, 296, 296}},
    {SHORT, {300, 304, 304, 304, 304}},
    {SHORT, {302, 306, 306, 306, 306}},
    {SHORT, {304, 308, 308, 308, 308}},
    {BLOBID, {308, 312, 312, 312, 312}},
    {BLOBID, {316, 320, 320, 320, 320}},
    {SHORT, {324, 328, 328, 328, 328}},
    {CHAR31, {326, 330, 330, 330, 330}},
    {CHAR31, {357, 361, 361, 361, 361}},
    {SHORT, {388, 392, 392, 392, 392}},
    {BLOBID, {392, 400, 400, 400, 400}},
    {SHORT, {400, 408, 408, 408, 408}},
    {CHAR31, {0, 0, 0, 0, 410}},
    {SHORT, {0, 0, 0, 0, 442}},
};
const uint16_t kRelationFieldsLength[5] = {402, 410, 410, 410, 444};

// The varying field grows by 2 from 11.2; the two final text fields exist only in 12.0.
const TSysField kFields[] = {
    {CHAR31, SAME(4)},
    {CHAR31, SAME(35)},
    {BLOBID, {68, 72, 72, 72, 72}},
    {BLOBID, {76, 80, 80, 80, 80}},
    {BLOBID, {84, 88, 88, 88, 88}},
    {BLOBID, {92, 96, 96, 96, 96}},
    {BLOBID, {100, 104, 104, 104, 104}},
    {BLOBID, {108, 112, 112, 112, 112}},
    {SHORT, {116, 120, 120, 120, 120}},
    {SHORT, {118, 122, 122, 122, 122}},
    {SHORT, {120, 124, 124, 124, 124}},
    {SHORT, {122, 126, 126, 126, 126}},
    {BLOBID, {124, 128, 128, 128, 128}},
    {BLOBID, {132, 136, 136, 136, 136}},
    {BLOBID, {140, 144, 144, 144, 144}},
    {SHORT, {148, 152, 152, 152, 152}},
    {BLOBID, {152, 160, 160, 160, 160}},
    {SHORT, {160, 168, 168, 168, 168}},
    {dtVarying, {127, 127, 127, 129, 129}, {162, 170, 170, 170, 170}},
    {SHORT, {290, 298, 298, 300, 300}},
    {SHORT, {292, 300, 300, 302, 302}},
    {SHORT, {294, 302, 302, 304, 304}},
    {SHORT, {296, 304, 304, 306, 306}},
    {SHORT, {298, 306, 306, 308, 308}},
    {SHORT, {300, 308, 308, 310, 310}},
    {SHORT, {302, 310, 310, 312, 312}},
    {SHORT, {304, 312, 312, 314, 314}},
    {SHORT, {306, 314, 314, 316, 316}},
    {CHAR31, {0, 0, 0, 0, 318}},
    {CHAR31, {0, 0, 0, 0, 349}},
};
const uint16_t kFieldsLength[5] = {308, 316, 316, 318, 380};

const TSysField kFormats[] = {{SHORT, SAME(4)}, {SHORT, SAME(6)}, {BLOBID, SAME(8)}};
const uint16_t kFormatsLength[5] = SAME(16);

#undef SAME
#undef CHAR31
#undef SHORT
#undef LONG
#undef BLOBID

// A field absent from the layout is still pushed, as a default-constructed descriptor, so every
// field keeps its position. The record length comes from the table, not from RecordLength.
template <size_t N>
TFormat Build(const TSysField (&fields)[N], const uint16_t (&length)[5], int column) {
    TFormat f;
    for (const TSysField& s : fields) {
        TDesc d;
        if (s.Offset[column] != 0) {
            d.Dtype = s.Dtype;
            d.Length = s.Length[column];
            d.Offset = s.Offset[column];
        }
        f.Fields.push_back(d);
    }
    f.Length = length[column];
    return f;
}
}  // namespace

TFormat SystemFormat0(uint16_t relationId, TLayout layout) {
    // The layout's integer value picks the column of each offset and length array.
    const int column = int(layout);
    switch (relationId) {
        case relPages: return Build(kPages, kPagesLength, column);
        case relRelations: return Build(kRelations, kRelationsLength, column);
        case relRelationFields: return Build(kRelationFields, kRelationFieldsLength, column);
        case relFields: return Build(kFields, kFieldsLength, column);
        case relFormats: return Build(kFormats, kFormatsLength, column);
        // Any other relation gets an empty format.
        default: return TFormat();
    }
}

}  // namespace ods
