// The conversion run: the fixed plan of twenty tasks over seventeen tables.
#include <QDateTime>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include <memory>

#include "conv/DateFormat.h"
#include "conv/PaintThrottle.h"
#include "conv/UdtmConv.h"
#include "conv/UfrmMain.h"
#include "dbx/ForcedWrites.h"
#include "lib/FileCopy.h"

using namespace dbx;

namespace {
// Fields the hooks of one run look up once per table and fill in every row.
struct THookState {
    TField* fldCli_Prods_Moeda = nullptr;
    TField* fldForm_Prod_Moeda = nullptr;
    TField* fldFixa = nullptr;
    TField* fldSolInt = nullptr;
};

// A column that is missing is no failure; one of another class is.
TField* RequireSmallint(TField* f) {
    if (f && !dynamic_cast<TSmallintField*>(f)) throw EInvalidCast("Invalid class typecast");
    return f;
}

TField* RequireString(TField* f) {
    if (f && !dynamic_cast<TStringField*>(f)) throw EInvalidCast("Invalid class typecast");
    return f;
}

void NullToZero(TField* f) {
    if (f && f->IsNull()) f->SetAsInteger(0);
}

void EmptyTo(TField* f, const char* value) {
    if (f && f->AsString().empty()) f->SetAsString(value);
}
}  // namespace

void TfrmMain::Converter() {
    auto hooks = std::make_shared<THookState>();
    Parar = false;
    Iniciado = true;
    Convertendo = true;
    AtualizarBotoes();
    SetErro(0);
    SetAviso(0);
    const QDateTime dhIni = QDateTime::currentDateTime();
    AddLine("Iniciado em " + FormatDateTime(dhIni));
    IniciarContas(dhIni);
    pbTabela->setValue(0);
    pbTabela->setMaximum(20);
    DisableRefresh(memoLog);
    tmr1->start();
    // Drawn five times a second while the tables are copied, not after every batch.
    auto throttle = std::make_unique<PaintThrottle>(this, 200, [this] { return memoLog->updatesEnabled(); });

    TNSimpleDataSet* sd = &dtmConv->sdDestino;
    const std::vector<std::string> nenhum;
    const std::string destino = edtDestino->FileName().toStdString();
    const TStringList& acesso = dtmConv->sqlConnDestino.Params;
    bool escritaAdiada = false;  // the destination's forced writes are off for the copy
    try {
        Tarefa("1: Copiar arquivo de estrutura", true);
        std::string motivo;
        if (!CopyFileExclusive(edtEstr->FileName().toStdString(), edtDestino->FileName().toStdString(), &motivo)) {
            ExitCode = 1;
            throw Exception(QString("Arquivo de estrutura \"%1\" não pode ser copiado para destino \"%2\"")
                                .arg(edtEstr->FileName(), edtDestino->FileName())
                                .toStdString());
        }
        // The copy does not wait for the disk on every page it writes; the file
        // gets its forced writes back, and is flushed, at the end of the run. A
        // user who may not change the setting copies with it on.
        escritaAdiada = SetForcedWrites(destino, acesso.Values("User_Name"), acesso.Values("Password"), false);
        Tarefa("2.1: Empresas", true);
        ContarOrigem();
        ConvTable("Emp");
        SetGenerator("Emp");
        Tarefa("2.2: Clientes", true);
        ConvTable("Cli", nenhum,
                  [hooks] { hooks->fldCli_Prods_Moeda = RequireSmallint(dtmConv->sdDestino.FindField("Cli_Prods_Moeda")); },
                  [hooks] { NullToZero(hooks->fldCli_Prods_Moeda); });
        SetGenerator("Cli");
        Tarefa("2.3: Fornecedores", true);
        ConvTable("Forn");
        SetGenerator("Forn");
        Tarefa("2.4: Grupos de Nutrientes", true);
        ConvTable("GrpNutr");
        SetGenerator("GrpNutr");
        Tarefa("2.5: Grupos de Produtos", true);
        ConvTable("GrpProd");
        SetGenerator("GrpProd");
        Tarefa("3.1: Usuários", true);
        ConvTable("Usr");
        SetGenerator("Usr");
        Tarefa("3.2: Contatos do Cliente", true);
        ConvTable("CliCont");
        SetGenerator("CliCont");
        Tarefa("3.3: Produtos", true);
        ConvTable("Prod");
        SetGenerator("Prod");
        Tarefa("3.4: Nutrientes", true);
        ConvTable("Nutr");
        SetGenerator("Nutr");
        Tarefa("3.5: Incompatibilidades entre Grupos de Produtos", true);
        ConvTable("IcpGrpProd");
        Tarefa("4.1: Soluções", true);
        ConvTable("Form", nenhum,
                  [hooks] { hooks->fldForm_Prod_Moeda = RequireSmallint(dtmConv->sdDestino.FindField("Form_Prods_Moeda")); },
                  [hooks] { NullToZero(hooks->fldForm_Prod_Moeda); });
        SetGenerator("Form");
        Tarefa("4.2: RelCliProd", true);
        ConvTable("RelCliProd");
        Tarefa("4.3: RelProdNutr", true);
        ConvTable("RelProdNutr");
        Tarefa("5.1: Nutrientes da Solução", true);
        ConvTable("RelFormNutr");
        Tarefa("5.2: Produtos na Solução", true);
        ConvTable(
            "RelFormProd", sd, nenhum,
            [hooks] {
                hooks->fldFixa = RequireString(dtmConv->sdDestino.FindField("RelFormProd_RestrFixa"));
                hooks->fldSolInt = RequireString(dtmConv->sdDestino.FindField("RelFormProd_SolInt"));
            },
            [hooks] {
                EmptyTo(hooks->fldFixa, "F");
                EmptyTo(hooks->fldSolInt, "T");
            });
        Tarefa("5.3: Nutrientes do Alimento ajustados no Cliente", true);
        ConvTable("RelCliProdNutr");
        Tarefa("5.1: Nutrientes do Alimento na Solução", true);
        ConvTable("RelFormProdNutr");
        Tarefa("Otimizar Banco de Dados", true);
        dtmConv->sqlConnDestino.ExecuteDirect("execute procedure OTM_IX");
        Tarefa("Concluído", false);
    } catch (const Exception& E) {
        MsgCheck(E, QString());
    } catch (const std::exception& E) {
        // A fault of the platform (out of memory, for one) still ends the run in
        // its Done state, told in the log, rather than leaving the window running.
        MsgCheck(Exception(E.what()), QString());
    }

    // Closing a connection that fails is told, and the window still reaches Done.
    for (TSQLConnection* c : {&dtmConv->sqlConnOrigem, &dtmConv->sqlConnDestino}) {
        try {
            c->Close();
        } catch (const Exception& E) {
            MsgCheck(E, QString());
        }
    }
    std::string motivo;
    if (escritaAdiada && !SetForcedWrites(destino, acesso.Values("User_Name"), acesso.Values("Password"), true, &motivo))
        MsgCheck(Exception(motivo), QString());
    const QDateTime dhFim = QDateTime::currentDateTime();
    AddLine("Terminado em " + FormatDateTime(dhFim));
    AddLine("Tempo transcorrido: " + FormatElapsed(dhIni.msecsTo(dhFim)));
    TerminarContas();
    tmr1->stop();
    throttle.reset();
    EnableRefresh(memoLog);
    Parar = false;
    Convertendo = false;
    AtualizarBotoes();
}
