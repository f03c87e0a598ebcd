// The data module: its connections, query and buffered dataset, and the refused-row handler.
#include "run/UdtmConv.h"

#include <QFile>

#include "run/Conversao.h"
#include "dbx/Login.h"
#include "dbx/RowKey.h"
#include "dbx/TEngineOrigin.h"
#include "dbx/TPageOrigin.h"

TdtmConv* dtmConv = nullptr;

namespace {
// Fixed settings of both connections. The driver options beyond the dialect are
// what this layer does anyway (read committed, waiting on locks, exact numerics,
// 8-bit texts, blobs read whole); they are listed so the settings read in one place.
void SetUp(dbx::TSQLConnection& c) {
    c.ConnectionName = "Calvorinde";
    c.LoginPrompt = false;
    const char* fixed[] = {
        "SQLDialect=3", "TransIsolation=ReadCommitted", "WaitOnLocks=True", "EnableBCD=False",
        "OptimizedNumerics=True", "LongStrings=True", "UseQuoteChar=False", "FetchAll=False",
        "UseUnicode=False", "CharLength=1", "MaxBlobSize=-1", "LocaleCode=0000",
    };
    for (const char* p : fixed) c.Params.Add(p);
    c.Params.SetValues("User_Name", dbx::LoginUser());
    c.Params.SetValues("Password", dbx::LoginPassword());
}
}  // namespace

TdtmConv::TdtmConv() {
    SetUp(sqlConnOrigem);
    SetUp(sqlConnDestino);
    sqlConnOrigem.BeforeConnect = [this](dbx::TSQLConnection* s) { sqlConnOrigemBeforeConnect(s); };
    sqlConnDestino.BeforeConnect = [this](dbx::TSQLConnection* s) { sqlConnDestinoBeforeConnect(s); };
    qryMaxId.SQLConnection = &sqlConnDestino;
    qrySetGen.SQLConnection = &sqlConnDestino;
    sdDestino.Connection = &sqlConnDestino;
    sdDestino.OnReconcileError = [this](dbx::TSimpleDataSet* ds, dbx::EReconcileError& E, dbx::TUpdateKind k,
                                        dbx::TReconcileAction& A) { sdDestinoReconcileError(ds, E, k, A); };
    qryDest.SQLConnection = &sqlConnDestino;
    qryOrigem.SQLConnection = &sqlConnOrigem;
    qryOrigem_Misc.SQLConnection = &sqlConnOrigem;
}

dbx::TOrigin& TdtmConv::Origem() {
    const std::string arquivo = QFile::encodeName(Conversao->ArqOrigem).toStdString();
    if (!FOrigem || arquivo != FOrigemArquivo) {
        if (FOrigem) FOrigem->Disconnect();
        if (dbx::ReadFromPages(arquivo))
            FOrigem = std::make_unique<dbx::TPageOrigin>(arquivo);
        else
            FOrigem = std::make_unique<dbx::TEngineOrigin>(sqlConnOrigem, qryOrigem, qryOrigem_Misc);
        FOrigemArquivo = arquivo;
    }
    return *FOrigem;
}

std::unique_ptr<TTableLane> TdtmConv::NovaPista() {
    auto pista = std::make_unique<TTableLane>();
    const auto copia = [](const dbx::TSQLConnection& de, dbx::TSQLConnection& para) {
        para.ConnectionName = de.ConnectionName;
        para.LoginPrompt = de.LoginPrompt;
        para.Params = de.Params;
        para.BeforeConnect = de.BeforeConnect;
    };
    copia(sqlConnDestino, pista->destino);
    copia(sqlConnOrigem, pista->origemConn);
    pista->sd.Connection = &pista->destino;
    pista->sd.OnReconcileError = sdDestino.OnReconcileError;
    pista->qryOrigem.SQLConnection = &pista->origemConn;
    pista->qryOrigemMisc.SQLConnection = &pista->origemConn;
    const std::string arquivo = QFile::encodeName(Conversao->ArqOrigem).toStdString();
    if (dbx::ReadFromPages(arquivo))
        pista->origem = std::make_unique<dbx::TPageOrigin>(arquivo);
    else
        pista->origem = std::make_unique<dbx::TEngineOrigin>(pista->origemConn, pista->qryOrigem, pista->qryOrigemMisc);
    return pista;
}

// The file name is read at connect time: the destination is the file the run
// has just copied (under its working name), not whatever the field held when
// the run started.
void TdtmConv::sqlConnOrigemBeforeConnect(dbx::TSQLConnection* Sender) {
    Sender->Params.SetValues("Database", Conversao->ArqOrigem.toStdString());
}

void TdtmConv::sqlConnDestinoBeforeConnect(dbx::TSQLConnection* Sender) {
    Sender->Params.SetValues("Database", Conversao->ArquivoDestinoAberto().toStdString());
}

void TdtmConv::sdDestinoReconcileError(dbx::TSimpleDataSet* DataSet, dbx::EReconcileError& E, dbx::TUpdateKind,
                                       dbx::TReconcileAction& Action) {
    // The refused row is the dataset's current one: the note names it by its key.
    Conversao->MsgErro(E, QString::fromStdString(dbx::RowKeyNote(*DataSet, DataSet->KeyFieldNames())));
    Conversao->Conta.RowRefusedAtApply(DataSet->ApplyingRow(), E.Message());
    Action = dbx::TReconcileAction::raCancel;
}
