// The commands that start and stop a conversion.
#include <QPushButton>

#include "conv/UfrmMain.h"
#include "conv/WindowRunView.h"
#include "lib/Dialogs.h"
#include "lib/WhileAnswering.h"

void TfrmMain::btnConvClick() {
    try {
        PassarArquivos();
        // A signal that came before the click asked the program to end, not to convert.
        FDestinoRecusado = FRun->Sinal() != 0 || !FRun->Verificar();
        if (!FDestinoRecusado) Converter();
    } catch (...) {
        btnParar->setEnabled(false);
        throw;
    }
    btnParar->setEnabled(false);
    // Ended by a signal: the window closes, with nothing left to click.
    if (FRun->Sinal() != 0 && !FRun->sair) return;
    const QString erros = FRun->MensagemDeErros();
    if (!erros.isEmpty()) Dialogs::MessageDlgWarning(erros);
}

void TfrmMain::Converter() {
    PassarArquivos();
    // Set here as well as by the run, so that the buttons and the closing rule
    // hold from the click on, before the run's thread is under way.
    FRun->Convertendo = true;
    FRun->Iniciado = true;
    AtualizarBotoes();
    try {
        WhileAnswering([this] { FRun->Converter(); });
    } catch (...) {
        FView->Drain();
        FRun->Convertendo = false;
        AtualizarBotoes();
        throw;
    }
    FView->Drain();
}

void TfrmMain::btnPararClick() {
    btnParar->setEnabled(false);
    try {
        if (Dialogs::MessageDlgConfirm(QString::fromUtf8("Deseja interromper a conversão?"))) FRun->Parar = true;
    } catch (...) {
        btnParar->setEnabled(true);
        throw;
    }
    btnParar->setEnabled(true);
}
