// The conversion log: its lines, the error and warning counters, and the log file.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "conv/LogFile.h"
#include "conv/ServerText.h"
#include "conv/UfrmMain.h"
#include "dbx/DatabaseName.h"
#include "dbx/TDBXError.h"
#include "lib/Dados.h"

namespace {

QString FailureLine(const Exception& E, const QString& Obs) {
    return QString::fromUtf8(E.ClassName()) + ": \"" + QString::fromUtf8(E.Message()) + "\" " + Obs;
}

// A link to the origin's server that broke is said in words, naming the
// server, before the engine's own text; the line keeps its class and form.
// The origin's name is read only then: reading the field looks at the disk,
// once per refused row otherwise.
QString FailureLine(const Exception& E, const QString& Obs, const std::function<QString()>& origem) {
    const auto* engine = dynamic_cast<const dbx::TDBXError*>(&E);
    if (!engine || !engine->ConnectionLost()) return FailureLine(E, Obs);
    const dbx::TDatabaseName name = dbx::ParseDatabaseName(QFile::encodeName(origem()).toStdString());
    if (!name.Remote) return FailureLine(E, Obs);
    return QString::fromUtf8(E.ClassName()) + ": \"" + ConnectionLostText(dbx::ServerOf(name)) + "\n" +
           QString::fromUtf8(E.Message()) + "\" " + Obs;
}

// Counters have no upper bound: past the largest value they wrap, they never trap.
int32_t Plus1(int32_t value) { return int32_t(uint32_t(value) + 1u); }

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

void TfrmMain::SetErro(int32_t Value) {
    fErro = Value;
    ShowCounter(txtErro, Value, QColor(255, 0, 0));
}

void TfrmMain::SetAviso(int32_t Value) {
    fAviso = Value;
    ShowCounter(lblAviso, Value, QColor(255, 128, 0));
}

void TfrmMain::MsgErro(const Exception& E, const QString& Obs) {
    AddLine(FailureLine(E, Obs, [this] { return edtOrigem->FileName(); }));
    SetErro(Plus1(fErro));
}

void TfrmMain::MsgAviso(const Exception& E, const QString& obs) {
    AddLine(FailureLine(E, obs, [this] { return edtOrigem->FileName(); }));
    SetAviso(Plus1(fAviso));
}

void TfrmMain::MsgCheck(const Exception& E, const QString& obs) {
    // SQL code -204: a name the database does not define, such as a table the
    // origin lacks. Decided by the engine's own code of the failure: a "-204"
    // elsewhere in the text (a folder "backup-2041" in a path) says nothing.
    const auto* engine = dynamic_cast<const dbx::TDBXError*>(&E);
    if (engine && engine->SQLCode() == -204)
        MsgAviso(E, obs);
    else
        MsgErro(E, obs);
}

void TfrmMain::Tarefa(const QString& txt, bool zerar) {
    StepIt(pbTabela);
    if (zerar) pbReg->setValue(0);
    lblTarefa->setText(txt);
    AddLine(QString());
    AddLine(txt);
}

void TfrmMain::AddLine(const QString& line) {
    FVista->Add(line);
    // The file and the copy break lines where the view does.
    QString text = line;
    if (text.contains('\r')) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace('\r', '\n');
    }
    if (FLog.IsOpen()) FLog.Write(LogFileBytes(text));
    if (Espelho) {
        if (std::fputs((text + '\n').toUtf8().constData(), Espelho) < 0 || std::fflush(Espelho) != 0) {
            // Its reader went away (a pipe closed early): the run goes on, its
            // log goes on in the file.
            Espelho = nullptr;
            std::fputs(QString::fromUtf8("A saída padrão foi fechada: as linhas seguintes do log vão só para o "
                                         "arquivo \"%1\".\n")
                           .arg(GetLogFileName())
                           .toUtf8()
                           .constData(),
                       stderr);
            std::fflush(stderr);
        }
    }
    // Told after the line itself, which every copy of the log then holds first.
    if (FLog.HasFailures() || Conta.RefusedFile().File().HasFailures()) {
        for (const QString& aviso : ContarFalhasDosArquivos()) Avisar(aviso);
    }
}

QStringList TfrmMain::LogLines() const {
    FVista->Show();
    // Raw text, so that a non-breaking space stays one; blocks are separated by
    // U+2029, and a soft break the user typed counts as a break too.
    QString text = memoLog->document()->toRawText();
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    QStringList lines = text.split(QChar::ParagraphSeparator);
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}
