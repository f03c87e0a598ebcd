// Identify the file from its header page, then accept it or say why not.
#include "ods/Header.h"

#include <string>
#include <vector>

#include "ods/Bytes.h"
#include "ods/Database.h"
#include "ods/PageFile.h"

namespace ods {

namespace {
// Throws ERefused with the kind and message. Being noreturn lets callers put it in an if with no
// else branch and carry on as if the check had passed.
[[noreturn]] void Refuse(TRefusal kind, const std::string& why) { throw ERefused(kind, why); }

// Lists the platform class codes, read from offset 60, that an ODS 10 file is accepted with. Any
// other code refuses the file as unsupported.
bool Is32BitX86(int cls) { return cls == 3 || cls == 16 || cls == 19 || cls == 21 || cls == 22; }
// Lists the class codes that refuse an ODS 10 or 11 file as big-endian. ODS 12 is judged by a flag
// bit at byte 63 instead.
bool IsBigEndianClass(int cls) {
    switch (cls) {
        case 2: case 7: case 10: case 20: case 23: case 27: case 30: case 35: case 36: case 37: case 39: case 40:
            return true;
        default:
            return false;
    }
}

// Clumplets: type, length, data, until type 0; continued on overflow header pages.
void CheckClumplets(TPageFile& file, const uint8_t* page, unsigned pageSize, unsigned start, bool ods12) {
    // The clumplet type codes for a secondary file and for a delta file differ between ODS 12 and
    // the older structures.
    const uint8_t secondary = ods12 ? 2 : 3;
    const uint8_t delta = ods12 ? 6 : 12;
    // Works on a copy so that continuation pages can be swapped in without touching the caller's
    // buffer.
    std::vector<uint8_t> copy(page, page + pageSize);
    // Counts the continuation pages followed. Bounding the count by the page count turns a cycle
    // of continuation pointers into a refusal instead of an endless loop.
    for (uint32_t hops = 0;; ++hops) {
        unsigned at = start;
        // Each entry is a type byte, a length byte and that many data bytes. For example, an entry
        // at 96 with length 5 moves the walk to 103.
        while (at < pageSize && copy[at] != 0) {
            const uint8_t type = copy[at];
            // An entry whose length byte would lie past the page ends the walk on this page.
            if (at + 1 >= pageSize) break;
            if (type == secondary)
                Refuse(TRefusal::Secondary, "banco de dados dividido em vários arquivos: não suportado");
            // A delta clumplet refuses the file only when the flag bits that ReadHeader also
            // treats as the nbackup lock are set.
            if (type == delta && (U16(copy.data() + 42) & 0x0C00) != 0)
                Refuse(TRefusal::Delta, "o banco está bloqueado por backup incremental (nbackup): as alterações recentes estão no arquivo delta");
            at += 2u + copy[at + 1];
        }
        // The continuation pointer is at offset 24, and 0 ends the chain.
        const uint32_t next = U32(copy.data() + 24);
        if (next == 0) return;
        if (hops >= file.PageCount() || next >= file.PageCount())
            Refuse(TRefusal::Damaged, "cabeçalho danificado: continuação na página " + std::to_string(next));
        std::vector<uint8_t> more(pageSize);
        // A short read or a page of any other type is taken as a damaged header.
        if (file.ReadAt(uint64_t(next) * pageSize, more.data(), pageSize) != pageSize || more[0] != ptHeader)
            Refuse(TRefusal::Damaged, "cabeçalho danificado: página " + std::to_string(next) + " não é de cabeçalho");
        copy.swap(more);
        // On continuation pages the entries start at the same offset as on page 0 for this
        // structure.
        start = ods12 ? 132 : 96;
    }
}
}  // namespace

// Reads 1024 bytes first because the page size is not yet known. It ends by setting the file's
// layout, so callers may use PageCount and Page only after it returns.
THeader ReadHeader(TPageFile& file) {
    // Zero-filled, so the fields of a file shorter than 1024 bytes read as zeros.
    uint8_t h[1024] = {};
    const size_t got = file.ReadAt(0, h, sizeof h);
    if (got == 0) Refuse(TRefusal::NotADatabase, "o arquivo está vazio");
    if (got < 96 || h[0] != ptHeader)
        Refuse(TRefusal::NotADatabase, "não é um banco de dados Firebird (a página 0 não é um cabeçalho)");

    THeader r;
    // The low 15 bits hold the major version and the top bit marks a Firebird file. For example,
    // 0x800B gives major 11 from Firebird.
    const uint16_t version = U16(h + 18);
    r.Major = version & 0x7FFF;
    const bool firebird = (version & 0x8000) != 0;
    const uint16_t flags = U16(h + 42);
    const bool ods12 = r.Major == 12;

    // A nonzero value at 40 marks a secondary file of a split database.
    if (U16(h + 40) != 0)
        Refuse(TRefusal::Secondary, "é um arquivo secundário de um banco dividido em vários arquivos; abra o primeiro arquivo");
    if (flags & 0x0001) Refuse(TRefusal::Shadow, "o arquivo é uma cópia sombra (shadow), não o banco de dados");

    if (r.Major == 10 || r.Major == 11) {
        r.Minor = U16(h + 64);
        if (r.Major == 11 && !firebird) Refuse(TRefusal::Unsupported, "arquivo do InterBase 7 ou posterior, não do Firebird");
        // The only structures accepted are 10.1 and 11.0 to 11.2.
        const bool known = (r.Major == 10 && r.Minor == 1) || (r.Major == 11 && r.Minor <= 2);
        if (!known)
            Refuse(TRefusal::Unsupported, "estrutura de disco (ODS) " + std::to_string(r.Major) + "." +
                                              std::to_string(r.Minor) +
                                              " não suportada (são lidas 10.1, 11.0 a 11.2, 12.0 e 12.2)");
        const int cls = S16(h + 60);
        if (IsBigEndianClass(cls)) Refuse(TRefusal::BigEndian, "o arquivo foi gravado numa máquina big-endian");
        if (r.Major == 10 && !Is32BitX86(cls))
            Refuse(TRefusal::Unsupported, "arquivo ODS 10 gravado numa plataforma que não é x86 de 32 bits (classe " +
                                              std::to_string(cls) + "): não suportado");
        if (flags & 0x0C00)
            Refuse(TRefusal::Delta, "o banco está bloqueado por backup incremental (nbackup): as alterações recentes estão no arquivo delta");
        // Picks the system tables' layout. For example, 11.1 gives Ods111, and any other ODS 11
        // minor that got this far (only 2) gives Ods112.
        r.Layout = r.Major == 10 ? TLayout::Ods10 : r.Minor == 0 ? TLayout::Ods110 : r.Minor == 1 ? TLayout::Ods111 : TLayout::Ods112;
        // The dialect and read-only bits sit at different positions in ODS 10/11 and in ODS 12.
        r.Dialect = (flags & 0x0100) ? 3 : 1;
        r.ReadOnly = (flags & 0x0200) != 0;
        // These counters are 32 bits wide here.
        r.Oit = U32(h + 28);
        r.Oat = U32(h + 32);
        r.Next = U32(h + 36);
    } else if (ods12) {
        r.Minor = U16(h + 64);
        if (!firebird || (r.Minor != 0 && r.Minor != 2))
            Refuse(TRefusal::Unsupported, "estrutura de disco (ODS) 12." + std::to_string(r.Minor) +
                                              " não suportada (são lidas 10.1, 11.0 a 11.2, 12.0 e 12.2)");
        if (h[63] & 0x01) Refuse(TRefusal::BigEndian, "o arquivo foi gravado numa máquina big-endian");
        // Either of two flag bits refuses the file as encrypted.
        if (flags & (0x0040 | 0x0004)) Refuse(TRefusal::Encrypted, "o banco de dados está criptografado");
        if (flags & 0x0C00)
            Refuse(TRefusal::Delta, "o banco está bloqueado por backup incremental (nbackup): as alterações recentes estão no arquivo delta");
        r.Layout = TLayout::Ods12;
        r.Dialect = (flags & 0x0010) ? 3 : 1;
        r.ReadOnly = (flags & 0x0020) != 0;
        // These counters are 48 bits wide: the low 32 bits sit where older structures keep them,
        // and the high 16 bits at 124 to 128. For example, low 5 with high 1 gives 4294967301.
        r.Next = uint64_t(U32(h + 36)) | (uint64_t(U16(h + 124)) << 32);
        r.Oit = uint64_t(U32(h + 28)) | (uint64_t(U16(h + 126)) << 32);
        r.Oat = uint64_t(U32(h + 32)) | (uint64_t(U16(h + 128)) << 32);
    } else {
        Refuse(TRefusal::Unsupported, "estrutura de disco (ODS) " + std::to_string(r.Major) + "." + std::to_string(U16(h + 62)) +
                                          " não suportada (são lidas 10.1, 11.0 a 11.2, 12.0 e 12.2)");
    }

    r.PageSize = U16(h + 16);
    const unsigned ps = r.PageSize;
    // Tests for a power of two. For example, 8192 & 8191 is 0 and passes, while 6000 & 5999 is not
    // 0 and is refused.
    const bool pow2 = ps != 0 && (ps & (ps - 1)) == 0;
    if (!pow2 || ps > 16384 || ps < (ods12 ? 4096u : 1024u))
        Refuse(TRefusal::NotADatabase, "tamanho de página inválido (" + std::to_string(ps) + ")");
    // A file cut short inside a later page is read as far as it goes: the
    // tables lose the pages past its end, and say so.
    if (file.FileSize() < ps) Refuse(TRefusal::NotADatabase, "o arquivo está incompleto (cortado no meio de uma página)");
    // Must come before CheckClumplets and the pointer check, because PageCount stays 0 until the
    // layout is set.
    file.SetLayout(ps, ods12);

    r.PagesPointer = U32(h + 20);
    std::vector<uint8_t> page(ps);
    // Reads the page again at its full size, since the first read covered at most 1024 bytes.
    // FileSize was already checked to hold at least one page.
    file.ReadAt(0, page.data(), ps);
    CheckClumplets(file, page.data(), ps, ods12 ? 132 : 96, ods12);
    // This check comes after the clumplets, so a split-file or delta refusal takes precedence over
    // this one.
    if (r.PagesPointer == 0 || r.PagesPointer >= file.PageCount())
        Refuse(TRefusal::NotADatabase, "o arquivo está incompleto (a página " + std::to_string(r.PagesPointer) +
                                           " das tabelas de sistema está além do fim)");
    return r;
}

}  // namespace ods
