// The unattended run without a window (see Unattended.h).
#include "unattended/Unattended.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <exception>

#include "base/StopSignals.h"
#include "lib/BoxText.h"
#include "lib/Dados.h"
#include "lib/FileNameText.h"
#include "lib/WhileAnswering.h"
#include "run/Conversao.h"
#include "unattended/UnattendedView.h"

namespace {

struct TOpcoes {
    bool auto_ = false;
    bool ajuda = false;
};

// As the window reads its command line: files first, options from the third
// parameter on; a refused file name stops the reading there.
TOpcoes LerParametros(const QStringList& Params, TConversao& run) {
    TOpcoes op;
    const QString estrutura = dirDB_Estr + "Calvorinde_Limpo.fdb";
    CheckFileName(estrutura);
    run.ArqEstrutura = PlainFileName(estrutura);
    for (int i = 0; i < Params.size(); ++i) {
        const QString& param = Params[i];
        if (i == 0) {
            CheckFileName(param);
            run.ArqOrigem = PlainFileName(param);
        } else if (i == 1) {
            CheckFileName(param);
            // An empty name changes nothing, so it is not completed either.
            if (!param.isEmpty()) run.ArqDestino = CompleteDestination(PlainFileName(param));
        } else {
            const QString upper = param.toUpper();
            if (upper == QLatin1String("-AUTO"))
                op.auto_ = true;
            else if (upper == QLatin1String("-LOG"))
                run.log = true;
            else if (param == QLatin1String("-?"))
                op.ajuda = true;
        }
    }
    return op;
}

}  // namespace

int RunUnattended(const QStringList& Params) {
    TUnattendedView view;
    TConversao run(view);
    run.sair = true;
    run.Espelho = stdout;

    bool recusado = false;
    TOpcoes op;
    try {
        op = LerParametros(Params, run);
    } catch (const std::exception& E) {
        view.Fail(E);
        recusado = true;
    }

    QEventLoop espera;
    const int fd = base::InstallStopSignals();
    QSocketNotifier* notifier = nullptr;
    if (fd >= 0) {
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [&] {
            while (const int sinal = base::TakeStopSignal()) {
                // Between runs, a signal ends the program, as "Sair" does.
                if (run.SinalRecebido(sinal) && !run.Convertendo) espera.quit();
            }
        });
    }

    if (!recusado) {
        if (op.ajuda) view.Warn(QString::fromUtf8(kUsage));
        if (op.auto_) {
            bool falhou = false;
            try {
                // A signal that came before the start asked the program to end, not to convert.
                recusado = run.Sinal() != 0 || !run.Verificar();
                // The run on a thread of its own, while this thread's event loop reads the signals.
                if (!recusado) WhileAnswering([&run] { run.Converter(); });
                const QString erros = run.MensagemDeErros();
                if (!erros.isEmpty()) view.Warn(erros);
            } catch (const std::exception& E) {
                falhou = true;
                view.Fail(E);
            }
            recusado = recusado || falhou;
        } else if (run.Sinal() == 0) {
            // Nothing to start: as the window, the program waits to be ended.
            espera.exec();
        }
    }
    if (ExitCode == 0 && (recusado || run.Erro() > 0)) ExitCode = 2;
    try {
        run.FecharLog();
    } catch (const std::exception& E) {
        view.Fail(E);
        ExitCode = 3;
    }
    delete notifier;
    return ExitCode;
}
