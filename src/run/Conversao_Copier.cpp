// The table copier: one origin table (or query) into one destination table,
// in batches of 50 rows inside one destination transaction per table.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>

#include "run/DestinationFailure.h"
#include "run/EParar.h"
#include "run/UdtmConv.h"
#include "run/Conversao.h"
#include "run/SingleCore.h"
#include "dbx/RowKey.h"
#include "lib/DBMisc.h"

using namespace dbx;

namespace {
constexpr int kLote = 50;  // rows per apply, progress step and look at the stop request

std::string Format(const char* fmt, const std::string& a) {
    std::string out = fmt;
    out.replace(out.find("%s"), 2, a);
    return out;
}

// One warning per column of a type the data layer does not handle, on either
// side: the column is left out and the rest of the table is copied.
std::vector<std::string> SkippedColumnNotes(const TDataSet& orig, const TDataSet& dest) {
    std::vector<std::string> notes, seen;
    for (const TDataSet* ds : {&orig, &dest})
        for (const TDataSet::TSkippedColumn& c : ds->SkippedColumns()) {
            if (std::find(seen.begin(), seen.end(), c.Column) != seen.end()) continue;
            seen.push_back(c.Column);
            notes.push_back("Coluna " + c.Table + "." + c.Column + " do tipo " + c.Type +
                            " não é suportada: fica fora da cópia");
        }
    return notes;
}

// Table mode: opening reads the table by name, applying writes into it.
void SetTable(TNSimpleDataSet* sd, const std::string& TableName) {
    sd->Close();
    sd->DataSet()->CommandType = TSQLCommandType::ctTable;
    sd->DataSet()->CommandText = TableName;
}
}  // namespace

int TConversao::RecordCount(const std::string& sql) { return static_cast<int>(dtmConv->Origem().RecordCount(sql)); }

void TConversao::ConvQuery(const std::string& sql, TNSimpleDataSet* sdDest, const std::vector<std::string>& ReadOnlyFields,
                         std::function<void()> BeforeLoop, std::function<void()> BeforePost) {
    Copiar(dtmConv->Origem(), sql, sdDest, ReadOnlyFields, std::move(BeforeLoop), std::move(BeforePost));
}

void TConversao::Copiar(TOrigin& origem, const std::string& sql, TNSimpleDataSet* sdDest,
                        const std::vector<std::string>& ReadOnlyFields, std::function<void()> BeforeLoop,
                        std::function<void()> BeforePost) {
    TDataSet* origemAberta = nullptr;  // the origin's rows, once the query is open
    std::vector<TField*> lstFldOrig, lstFldDest;
    TDBXTransaction* XT = nullptr;
    bool transacao = false;  // step of the transaction reached: its clean-up is due
    int rc = 0, RecNo = 0;
    int16_t ciclos = 0;
    Variant valor;  // reused for every value of every row

    // Reading beside writing: batches of rows are written on the dataset's
    // writer while the next ones are read, and what reading a row tells waits
    // until the batches before it have told their own end. Two batches with
    // the writer: it goes from one to the next without waiting for this thread.
    const bool aoLado = !SingleCore();
    constexpr int kComEscritor = 2;
    // Per batch with the writer, oldest first: the rows read when it was sent,
    // and the lines of the rows read after it, before the next batch was sent.
    std::deque<int64_t> enviadas;
    std::deque<std::vector<std::function<void()>>> adiadas;
    // A value or a row the copy could not take: told now, or after the batches with the writer.
    const auto Dizer = [&](bool check, std::exception_ptr e, QString obs) {
        auto dizer = [this, check, e, obs = std::move(obs)] {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& E) {
                if (check)
                    MsgCheck(E, obs);
                else
                    MsgErro(E, obs);
            }
        };
        if (sdDest->Applying())
            adiadas.back().push_back(std::move(dizer));
        else
            dizer();
    };
    // A batch applied: its accounting and progress, the test hook, the stop request
    // (not looked at for the batches that land after the table has stopped).
    const auto LoteFeito = [&](int64_t feitas, bool olharParada) {
        Conta.BatchApplied();
        Conta.RowsRead(feitas);
        FSaida.Tell([this, feitas, rc] { FView.RowsDone(feitas, rc, true); });
        if (AposLote) AposLote(feitas);
        // Looked at after each batch (and before the first row), so that a
        // stopped table always ends on a whole batch.
        if (olharParada && PararPedido()) throw EParar(MotivoParada());
    };
    // The oldest batch with the writer is counted: what waited for it is told.
    const auto Contada = [&] {
        enviadas.pop_front();
        Conta.ReadAheadKept();
        const std::vector<std::function<void()>> linhas = std::move(adiadas.front());
        adiadas.pop_front();
        for (const auto& dizer : linhas) dizer();
    };
    // The oldest batch with the writer, ended: its refused rows told, then the
    // lines of the rows read after it.
    std::function<void(bool)> Assentar = [&](bool olharParada) {
        if (!sdDest->Applying()) return;
        const int adiante = sdDest->RowsAfterOldest();
        const int64_t feitas = enviadas.front();
        try {
            try {
                sdDest->EndApply();
            } catch (const Exception& E) {
                FalhaDoDestino(E);
                throw;
            }
        } catch (...) {
            // The writer stopped in this batch and sent none behind it: the
            // table ends there, and the rows read after it are dropped, as if never read.
            enviadas.clear();
            adiadas.clear();
            Conta.ReadAheadDropped(true);
            sdDest->DropPending(adiante);
            RecNo = static_cast<int>(feitas);
            ciclos = 0;
            throw;
        }
        try {
            LoteFeito(feitas, olharParada);
        } catch (...) {
            // The table ends here. The batches behind this one are with the
            // writer: they land whole. The rows read after the newest are dropped.
            adiadas.back().clear();
            Conta.ReadAheadDropped(false);
            sdDest->DropPending(sdDest->ChangeCount());
            const int64_t ultima = enviadas.back();
            Contada();
            while (sdDest->Applying()) Assentar(false);
            RecNo = static_cast<int>(ultima);
            ciclos = 0;
            throw;
        }
        Contada();
    };
    // Steps 2 to 8; their failure, if any, is kept to be reported after the clean-up.
    std::exception_ptr falha;
    bool jaRelatada = false;
    Conta.TableStart(sdDest->DataSet()->CommandText);
    try {
        origem.Connect();
        rc = static_cast<int>(origem.RecordCount(sql));
        Conta.OriginCounted(rc);
        try {
            origemAberta = &origem.OpenQuery(sql);
        } catch (const Exception& E) {
            MsgCheck(E, QString());
            jaRelatada = true;
            throw;
        }
        try {
            sdDest->Close();
            sdDest->Open();
        } catch (const Exception& E) {
            FalhaDoDestino(E);
            MsgErro(E, QString());
            jaRelatada = true;
            throw;
        }
        TDataSet& qryOrigem = *origemAberta;
        for (const std::string& nota : SkippedColumnNotes(qryOrigem, *sdDest)) MsgAviso(EDatabaseError(nota), QString());
        const std::string campos = GetSameFieldNames(qryOrigem, *sdDest, ReadOnlyFields);
        FSaida.Tell([this, rc] { FView.RowsDone(0, rc, false); });
        ciclos = 0;
        RecNo = 0;
        if (BeforeLoop) BeforeLoop();

        transacao = true;
        try {
            XT = sdDest->Connection->BeginTransaction();
        } catch (const Exception& E) {
            FalhaDoDestino(E);
            throw;
        }
        ResolveFields(campos, qryOrigem, lstFldOrig);
        ResolveFields(campos, *sdDest, lstFldDest);
        Conta.FieldsResolved(lstFldOrig, lstFldDest, *sdDest);

        while (!qryOrigem.Eof()) {
            ++RecNo;
            sdDest->Insert();
            Conta.RowStart();
            for (size_t i = 0; i < lstFldDest.size(); ++i) {
                try {
                    lstFldDest[i]->AssignValue(*lstFldOrig[i], valor);
                } catch (const Exception& E) {
                    Dizer(false, std::current_exception(),
                          QString::fromStdString("[" + lstFldDest[i]->FieldName() + "] " +
                                                 RowKeyNote(qryOrigem, sdDest->KeyFieldNames())));
                    Conta.ValueLost(i, E.Message());
                }
            }
            try {
                if (BeforePost) BeforePost();
                sdDest->Post();
                Conta.RowPosted();
            } catch (const Exception& E) {
                Dizer(true, std::current_exception(),
                      QString::fromStdString(RowKeyNote(qryOrigem, sdDest->KeyFieldNames())));
                Conta.RowRefused(E.Message());
                sdDest->Cancel();
            }
            ++ciclos;
            if (ciclos % kLote == 0) {
                if (aoLado) {
                    // The oldest batch is written by now, or waited for; this
                    // one goes to the writer while the next is read.
                    if (sdDest->BatchesSent() >= kComEscritor) Assentar(true);
                    const int antes = sdDest->BatchesSent();
                    try {
                        sdDest->BeginApply();
                    } catch (const Exception& E) {
                        FalhaDoDestino(E);
                        throw;
                    }
                    // Nothing is sent when every row of the batch was refused at its post.
                    if (sdDest->BatchesSent() > antes) {
                        Conta.BatchSent();
                        enviadas.push_back(RecNo);
                        adiadas.emplace_back();
                    }
                    ciclos = 0;
                } else {
                    try {
                        sdDest->ApplyUpdates(-1);
                    } catch (const Exception& E) {
                        FalhaDoDestino(E);
                        throw;
                    }
                    sdDest->EmptyDataSet();
                    ciclos = 0;
                    LoteFeito(RecNo, true);
                }
            } else if (RecNo == 1) {
                if (AposLote) AposLote(0);
                if (PararPedido()) throw EParar(MotivoParada());
            }
            qryOrigem.Next();
        }
        while (sdDest->Applying()) Assentar(true);
    } catch (...) {
        // Kept, so that the clean-up below runs for every failure, of any kind.
        falha = std::current_exception();
        // The batches with the writer end first, as they would have ended before
        // the rows read ahead were read; when one ends the table, its failure wins.
        try {
            while (sdDest->Applying()) Assentar(true);
        } catch (...) {
            falha = std::current_exception();
        }
    }

    // A failed destination takes nothing more: the rows still buffered stay
    // out, and what was applied is committed if the destination lets it.
    bool destinoFalhou = false;
    try {
        if (falha) std::rethrow_exception(falha);
    } catch (const EFalhaDestino&) {
        destinoFalhou = true;
    } catch (...) {
    }
    if (destinoFalhou && XT) {
        try {
            sdDest->Connection->CommitFreeAndNil(XT);
        } catch (const Exception&) {
            // Told once, by the failure that stopped the table.
            try {
                sdDest->Connection->RollbackFreeAndNil(XT);
            } catch (const Exception&) {
            }
        }
    }

    // Table clean-up: whatever was applied is committed, also after a failure or a stop.
    std::exception_ptr falhaLimpeza;
    if (transacao && !destinoFalhou) {
        try {
            try {
                sdDest->ApplyUpdates(-1);
                Conta.BatchApplied();
            } catch (...) {
                // The rows already applied stay, as for any table that ends part-way;
                // the transaction is never left open.
                if (XT) {
                    try {
                        sdDest->Connection->CommitFreeAndNil(XT);
                    } catch (const Exception&) {
                        sdDest->Connection->RollbackFreeAndNil(XT);
                    }
                }
                throw;
            }
            if (XT) sdDest->Connection->CommitFreeAndNil(XT);
            FSaida.Tell([this, RecNo, rc] { FView.RowsDone(RecNo, rc, true); });
        } catch (const Exception& E) {
            falhaLimpeza = std::current_exception();
            // The destination's disk may fill up at the table's commit too.
            try {
                FalhaDoDestino(E);
            } catch (const EFalhaDestino&) {
                falhaLimpeza = std::current_exception();
            }
            if (XT) {
                try {
                    sdDest->Connection->RollbackFreeAndNil(XT);
                } catch (const Exception&) {
                }
            }
        }
    }
    sdDest->Close();
    origem.CloseQuery();

    // The origin's damaged pages, one line each, before any failure of the
    // table: what they cost is counted as the table's.
    const TOriginDamage dano = origem.Damage();
    for (const std::string& pagina : dano.Pages) MsgErro(EOrigemDanificada("Origem danificada: " + pagina), QString());
    if (!dano.Empty()) Conta.OriginDamaged(dano.RowsLost, dano.LossUnknown, dano.ValuesLost);

    // Table-level handler. Every failure is told, the first one first; the stop
    // request and a failed destination are passed on to the run (which tells
    // them), even when the clean-up failed as well; a failed destination wins,
    // since it decides what becomes of the file.
    std::exception_ptr fim;
    for (const std::exception_ptr& f : {falha, falhaLimpeza}) {
        if (!f) continue;
        try {
            std::rethrow_exception(f);
        } catch (const EParar&) {
            if (!fim) fim = f;
        } catch (const EFalhaDestino&) {
            fim = f;
        } catch (const Exception& E) {
            if (f == falha && jaRelatada) continue;
            MsgCheck(E, QString());
        } catch (...) {
            // Not a failure of the copy (out of memory, for one): it is not the table's to handle.
            throw;
        }
    }
    ContarTabela(RecNo, fim ? fim : falha, *sdDest->Connection);
    if (fim) std::rethrow_exception(fim);
}

void TConversao::ConvQuery(const std::string& sql, const std::string& TableName,
                         const std::vector<std::string>& ReadOnlyFields, std::function<void()> BeforeLoop,
                         std::function<void()> BeforePost) {
    TNSimpleDataSet* sd = &dtmConv->sdDestino;
    SetTable(sd, TableName);
    ConvQuery(sql, sd, ReadOnlyFields, std::move(BeforeLoop), std::move(BeforePost));
}

void TConversao::ConvTable(const std::string& TableName, const std::vector<std::string>& ReadOnlyField,
                         std::function<void()> BeforeLoop, std::function<void()> BeforePost) {
    ConvQuery(Format("select * from %s", TableName), TableName, ReadOnlyField, std::move(BeforeLoop),
              std::move(BeforePost));
}

void TConversao::ConvTable(const std::string& TableName, const std::vector<std::string>& ReadOnlyField) {
    ConvTable(TableName, ReadOnlyField, nullptr, nullptr);
}

void TConversao::ConvTable(const std::string& TableName) { ConvTable(TableName, std::vector<std::string>{}); }

void TConversao::ConvTable(const std::string& TableName, TNSimpleDataSet* sdDest,
                         const std::vector<std::string>& ReadOnlyField, std::function<void()> BeforeLoop,
                         std::function<void()> BeforePost) {
    SetTable(sdDest, TableName);
    ConvQuery(Format("select * from %s", TableName), sdDest, ReadOnlyField, std::move(BeforeLoop),
              std::move(BeforePost));
}

