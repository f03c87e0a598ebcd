// What the run tells, as the window draws it: the two bars with the task and
// the record, the counters in their alert colours, the title, and the log held
// during a run and let out by the refresh timer.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

#include "conv/PaintThrottle.h"
#include "conv/UfrmMain.h"
#include "conv/WindowRunView.h"

namespace {

void ShowCounter(QLabel* label, int32_t value, const QColor& alert) {
    label->setText(QString::number(value));
    // Already in its alert look: a run that refuses every row changes only the number.
    if (value != 0 && label->font().bold() && label->palette().color(QPalette::WindowText) == alert) return;
    QFont font = label->font();
    QPalette palette = label->palette();
    if (value != 0) {
        font.setBold(true);
        palette.setColor(QPalette::WindowText, alert);
    } else {
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        palette.setColor(QPalette::WindowText, QApplication::palette(label).color(QPalette::WindowText));
    }
    label->setPalette(palette);
    label->setFont(font);
}

// The progress bar's step: past the maximum it starts again from the minimum.
void StepIt(QProgressBar* bar) {
    const int next = bar->value() + 1;
    bar->setValue(next > bar->maximum() ? bar->minimum() : next);
}

}  // namespace

void TfrmMain::MostrarInicio(int tarefas) {
    AtualizarBotoes();
    FTituloSimples = windowTitle();
    FVista->SetHolding(true);
    pbTabela->setValue(0);
    pbTabela->setMaximum(tarefas);
    DisableRefresh(memoLog);
    tmr1->start();
    // Drawn five times a second while the tables are copied, not after every batch.
    FThrottle = std::make_unique<PaintThrottle>(this, 200, [this] { return memoLog->updatesEnabled(); });
}

void TfrmMain::MostrarFim() {
    tmr1->stop();
    FThrottle.reset();
    FVista->SetHolding(false);
    EnableRefresh(memoLog);
    AtualizarBotoes();
}

void TfrmMain::MostrarTarefa(const QString& caption, bool zerar) {
    StepIt(pbTabela);
    if (zerar) pbReg->setValue(0);
    lblTarefa->setText(caption);
}

void TfrmMain::MostrarRegistros(int64_t feitas, int64_t total, bool texto) {
    // A maximum of 0 would turn the bar into a busy indicator.
    pbReg->setMaximum(int(std::clamp<int64_t>(total, 1, INT32_MAX)));
    pbReg->setValue(int(std::min<int64_t>(feitas, pbReg->maximum())));
    if (texto)
        lblReg->setText(QString::asprintf("Registro: %lld/%lld", static_cast<long long>(feitas),
                                          static_cast<long long>(total)));
}

void TfrmMain::MostrarContadores(int32_t erros, int32_t avisos) {
    ShowCounter(txtErro, erros, QColor(255, 0, 0));
    ShowCounter(lblAviso, avisos, QColor(255, 128, 0));
}

void TfrmMain::MostrarProgresso(const QString& titulo) { setWindowTitle(titulo.isEmpty() ? FTituloSimples : titulo); }

QStringList TfrmMain::LogLines() const {
    FView->Drain();
    FVista->Show();
    // Raw text, so that a non-breaking space stays one; blocks are separated by
    // U+2029, and a soft break the user typed counts as a break too.
    QString text = memoLog->document()->toRawText();
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    QStringList lines = text.split(QChar::ParagraphSeparator);
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void TfrmMain::FormClose() { FRun->FecharLog(); }
