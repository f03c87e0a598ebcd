// LerBanco --comparar (see CompareFiles.h).
#include "lerbanco/CompareFiles.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "base/Misc.h"
#include "dbx/TPageOrigin.h"
#include "ods/Database.h"
#include "proof/Proof.h"
#include "proof/ProofText.h"
#include "proof/RefusedRowsReader.h"
#include "proof/StructureKeys.h"

namespace lerbanco {

namespace {
// "1 linha" is used for exactly one, and "linhas" for every other count, zero included.
std::string Rows(int64_t n) { return std::to_string(n) + (n == 1 ? " linha" : " linhas"); }

std::string Reason(const std::exception& e) {
    // The program's own exceptions carry a message ready to show, and any other exception is
    // wrapped with its what() text.
    if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
    return std::string("falha inesperada (") + e.what() + ")";
}
}  // namespace

int CompareFiles(const std::string& origin, const std::string& destination,
                 const std::optional<std::string>& refusedRows, std::ostream& out, std::ostream& errors) {
    proof::TRefusedByTable refused;
    // The refused-rows file is read before either database, so a bad file ends the run with code 8
    // before any file is opened.
    if (refusedRows) {
        try {
            refused = proof::ReadRefusedRowsFile(*refusedRows, proof::StructureKey);
        } catch (const std::exception& e) {
            errors << "LerBanco: --recusadas: " << Reason(e) << '\n';
            return kRefusedRowsFileRefused;
        }
    }
    std::unique_ptr<ods::TDatabase> originDb, destinationDb;
    // The two files are opened in turn, the origin first, and the first one that fails ends the
    // run with kFileRefused.
    for (const auto& [path, db] : {std::pair{&origin, &originDb}, std::pair{&destination, &destinationDb}}) {
        try {
            *db = ods::TDatabase::Open(*path);
        } catch (const std::exception& e) {
            errors << "LerBanco: o arquivo " << *path << " não pode ser lido: " << Reason(e) << '\n';
            return kFileRefused;
        }
    }
    dbx::TPageOrigin rows(origin);
    std::vector<const ods::TTable*> tables;
    for (const ods::TTable& t : destinationDb->Tables()) tables.push_back(&t);
    // Sorting by name makes the report's order independent of the order of the destination's
    // tables.
    std::sort(tables.begin(), tables.end(), [](const ods::TTable* a, const ods::TTable* b) { return a->Name < b->Name; });
    int code = kEqual;
    for (const ods::TTable* t : tables) {
        // A table the origin lacks is reported but leaves the exit code unchanged. Tables found
        // only in the origin are not listed at all.
        if (!originDb->FindTable(t->Name)) {
            out << t->Name << "\tnão existe na origem\n";
            continue;
        }
        // Without the run's file of refused rows, this tool cannot know the
        // rows the conversion refused: they are counted as absent from the destination.
        proof::TProofTable table{t->Name, proof::StructureKey(t->Name), {}};
        const auto listed = refused.find(t->Name);
        if (listed != refused.end()) table.refused = listed->second.rows;
        proof::TProofResult r;
        try {
            r = proof::CompareWithOrigin(rows, *destinationDb, table);
        } catch (const std::exception& e) {
            out << t->Name << "\tnão conferida: " << Reason(e) << '\n';
            code = kTableStopped;
            continue;
        }
        out << t->Name << "\tdestino: " << r.destination << "\tconferidas: " << r.verified
            << "\tdiferentes: " << r.differing << "\tausentes: " << r.missing;
        if (refusedRows) out << "\trecusadas: " << r.excused;
        out << '\n';
        for (const std::string& line : proof::DifferenceLines(r)) out << "  " << line << '\n';
        for (const std::string& page : r.destinationDamage) out << "  destino danificado: " << page << '\n';
        for (const std::string& line : proof::ConversionLines(r)) out << "  " << line << '\n';
        if (listed != refused.end()) {
            const proof::TRefusedOfTable& l = listed->second;
            // Rows listed without the table's key cannot be excused, so that note replaces the
            // count of listed rows the origin lacks. Otherwise, 5 rows listed and 3 excused report
            // "2 linhas" that the origin lacks.
            if (l.withoutKey > 0)
                out << "  " << t->Name << ": " << Rows(l.withoutKey)
                    << " do arquivo de recusadas sem a chave da tabela: contam como ausentes\n";
            else if (l.listed > r.excused)
                out << "  " << t->Name << ": " << Rows(l.listed - r.excused)
                    << " do arquivo de recusadas que a origem não tem\n";
        }
        // Tables that differ give 7 unless a stopped table sets 3, and 3 wins in either order
        // because 7 only replaces kEqual.
        if ((r.Differences() > 0 || !r.destinationDamage.empty()) && code == kEqual) code = kDiffer;
    }
    return code;
}

}  // namespace lerbanco
