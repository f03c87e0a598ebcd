// The conversion run: the structure copied, the tables of the plan (ConvPlan.h)
// in order, the destination optimised and verified; twenty-one tasks in all.
#include <QDateTime>

#include <functional>
#include <memory>

#include "run/ConvPlan.h"
#include "run/DestinationFailure.h"
#include "run/DateFormat.h"
#include "run/EParar.h"
#include "run/SingleCore.h"
#include "run/UdtmConv.h"
#include "run/Conversao.h"
#include "dbx/WriteMode.h"

using namespace dbx;

void TConversao::Converter() {
    Parar = false;
    Iniciado = true;
    Convertendo = true;
    FView.RunStarted(static_cast<int>(kPlan.size()) + 4);
    SetErro(0);
    SetAviso(0);
    const QDateTime dhIni = QDateTime::currentDateTime();
    AbrirLog();
    AddLine("Iniciado em " + FormatDateTime(dhIni));
    IniciarContas(dhIni);

    TNSimpleDataSet* sd = &dtmConv->sdDestino;
    const std::vector<std::string> nenhum;
    std::string destino;  // the working file, once claimed
    const TStringList& acesso = dtmConv->sqlConnDestino.Params;
    bool escritaAdiada = false;  // the destination is in bulk write mode for the copy
    bool completo = false;       // the run reached its end: the file takes the destination's name
    FIncompleto.clear();
    FApagado.clear();
    FFalhaDestino = base::TStorageFailure::None;
    FCausa = TCausaParada::Nenhuma;
    FCausaTexto.clear();
    FServidorPerdido.clear();
    FFalhaEstrutura = base::TStorageFailure::None;
    try {
        Tarefa("1: Copiar arquivo de estrutura", true);
        // Reached without the checks of the click (a run started by the program itself).
        if (!FTrabalho.Held()) {
            const QString recusa = ReservarTrabalho();
            if (!recusa.isEmpty()) throw Exception(recusa.toStdString());
        }
        destino = ArquivoDestinoAberto().toStdString();
        if (FSobra)
            AddLine(QString::fromUtf8("O arquivo \"%1\" foi deixado por uma conversão que não terminou (o processo "
                                      "foi encerrado à força): é substituído por esta conversão")
                        .arg(ArquivoDestinoAberto()));
        std::string motivo;
        int erro = 0;
        if (!FTrabalho.Held() || !FTrabalho.CopyFrom(ArqEstrutura.toStdString(), &motivo, &erro)) {
            // The working file holds nothing: it goes, and the destination stays free.
            if (FTrabalho.Held()) FTrabalho.Discard();
            ExitCode = 1;
            // The system's reason; a failure of the destination's disk names its folder.
            const base::TStorageFailure falha = base::StorageFailureOf(erro);
            const QString porque = falha != base::TStorageFailure::None
                                       ? DestinationFailureCause(falha, PastaDestino())
                                       : QString::fromStdString(motivo);
            const QString texto = QString("Arquivo de estrutura \"%1\" não pode ser copiado para destino \"%2\"%3")
                                      .arg(ArqEstrutura, ArqDestino, porque.isEmpty() ? QString() : ": " + porque);
            FFalhaEstrutura = falha;
            AnotarCausa(TCausaParada::Estrutura, texto);
            throw Exception(texto.toStdString());
        }
        ConfirmWrites(FTrabalho, TFlushPoint::StructureCopy, PastaDestino());
        // The copy does not wait for the disk on every page it writes, and fills
        // its data pages; the file gets the engine's usual settings back, and is
        // flushed, at the end of the run. A user who may not change the settings
        // copies with them as they are.
        escritaAdiada =
            SetWriteMode(destino, acesso.Values("User_Name"), acesso.Values("Password"), WriteMode::Bulk);
        if (SingleCore()) {
            for (const TPlanStep& step : kPlan) {
                Tarefa(QString::fromUtf8(step.caption), true);
                if (&step == &kPlan.front()) ContarOrigem();
                std::function<void()> find, fill;
                if (step.hook) {
                    auto fields = std::make_shared<TPlanHookFields>();
                    find = [fields, hook = step.hook] { hook->find(dtmConv->sdDestino, *fields); };
                    fill = [fields, hook = step.hook] { hook->fill(*fields); };
                }
                ConvTable(step.table, sd, nenhum, find, fill);
                if (step.generator) SetGenerator(step.table);
            }
        } else {
            CopiarMesas();
        }
        Tarefa("Otimizar Banco de Dados", true);
        try {
            dtmConv->sqlConnDestino.ExecuteDirect("execute procedure OTM_IX");
            // The verification reads the file from its pages: the engine lets it go
            // first, with every page on disk (where the disk may fill up too).
            dtmConv->sqlConnDestino.Close();
        } catch (const Exception& E) {
            FalhaDoDestino(E);
            throw;
        }
        ConfirmWrites(FTrabalho, TFlushPoint::CopyEnd, PastaDestino());
        if (escritaAdiada) {
            escritaAdiada = false;
            const std::string motivo =
                ReturnToUsualWrites(FTrabalho, acesso.Values("User_Name"), acesso.Values("Password"), PastaDestino());
            if (!motivo.empty()) MsgCheck(Exception(motivo), QString());
        }
        Conferir(destino);
        Tarefa("Concluído", false);
        completo = true;
    } catch (const EFalhaDestino& E) {
        FFalhaDestino = E.Kind();
        AnotarCausa(TCausaParada::Destino, QString::fromUtf8(E.Message()));
        MsgErro(E, QString());
    } catch (const EParar& E) {
        // The copier's stop: "Parar", or a signal, in the words MotivoParada gave it.
        AnotarCausa(Sinal() != 0 ? TCausaParada::Sinal : TCausaParada::Parar, QString::fromUtf8(E.Message()));
        MsgCheck(E, QString());
    } catch (const Exception& E) {
        AnotarCausa(TCausaParada::Falha, QString::fromUtf8(E.Message()));
        MsgCheck(E, QString());
    } catch (const std::exception& E) {
        // A fault of the platform (out of memory, for one) still ends the run in
        // its Done state, told in the log, rather than leaving the window running.
        AnotarCausa(TCausaParada::Falha, QString::fromUtf8(E.what()));
        MsgCheck(Exception(E.what()), QString());
    }

    // Closing a connection that fails is told, and the window still reaches Done.
    // A destination whose disk failed cannot take the pages its cache still
    // holds: without room, the file is dropped (it is removed below anyway);
    // otherwise its close fails the same way, already told.
    const bool destinoFalhou = FFalhaDestino != base::TStorageFailure::None;
    const std::function<void()> fechar[] = {
        [] { dtmConv->Origem().Disconnect(); },
        [this, destinoFalhou] {
            if (base::NoRoom(FFalhaDestino)) {
                try {
                    dtmConv->sqlConnDestino.Drop();
                } catch (const Exception&) {
                }
            }
            if (!destinoFalhou) {
                // Closing writes the pages the copy left in the engine's cache: the disk may fill up here too.
                try {
                    dtmConv->sqlConnDestino.Close();
                } catch (const Exception& E) {
                    FalhaDoDestino(E);
                    throw;
                }
                return;
            }
            try {
                dtmConv->sqlConnDestino.Close();
            } catch (const Exception&) {
            }
        }};
    for (const auto& f : fechar) {
        try {
            f();
        } catch (const EFalhaDestino& E) {
            FFalhaDestino = E.Kind();
            AnotarCausa(TCausaParada::Destino, QString::fromUtf8(E.Message()));
            MsgErro(E, QString());
            completo = false;
        } catch (const Exception& E) {
            MsgCheck(E, QString());
            // A destination not closed cleanly is not given out as finished.
            if (&f == &fechar[1]) {
                AnotarCausa(TCausaParada::Falha, QString::fromUtf8(E.Message()));
                completo = false;
            }
        }
    }
    // The origin's password (one a server asked for, say) is the run's: it goes with the connection.
    dtmConv->sqlConnOrigem.Params.SetValues("Password", "");
    std::string motivo;
    if (escritaAdiada && FFalhaDestino == base::TStorageFailure::None &&
        !SetWriteMode(destino, acesso.Values("User_Name"), acesso.Values("Password"), WriteMode::Normal, &motivo))
        MsgCheck(Exception(motivo), QString());
    EntregarDestino(completo);
    const QDateTime dhFim = QDateTime::currentDateTime();
    AddLine("Terminado em " + FormatDateTime(dhFim));
    AddLine("Tempo transcorrido: " + FormatElapsed(dhIni.msecsTo(dhFim)));
    TerminarContas();
    Parar = false;
    Convertendo = false;
    FView.RunEnded();
}
