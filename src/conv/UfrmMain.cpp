// The window itself: its components as designed, the button states and the
// closing rule.
#include "conv/UfrmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "lib/Dialogs.h"
#include "lib/FilenameEdit.h"
#include "lib/NBitBtn.h"
#include "conv/PaintThrottle.h"
#include "conv/WindowRunView.h"

TfrmMain* frmMain = nullptr;

namespace {

const char* const kFilter = "Banco de Dados Firebird (*.rv10db; *.fdb; *.gdb)|*.rv10db; *.fdb; *.gdb|All files (*.*)|*.*";

TFilenameEdit* NewFileField(QWidget* parent, int top, TFilenameEdit::TOpenOptions options) {
    auto* edit = new TFilenameEdit(parent);
    edit->setGeometry(8, top, 529, 21);
    edit->Filter = QString::fromUtf8(kFilter);
    edit->DefaultExt = QStringLiteral("rv10db");
    edit->DialogOptions = options;
    return edit;
}

// A label reaches to its parent's right edge, so that whatever text it is
// given later, by whichever code, shows whole, as a self-sizing label does.
QLabel* NewLabel(QWidget* parent, int left, int top, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setGeometry(left, top, parent->width() - left, label->sizeHint().height());
    return label;
}

QProgressBar* NewProgressBar(QWidget* parent, int left) {
    auto* bar = new QProgressBar(parent);
    bar->setGeometry(left, 224, 257, 16);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

template <typename Button>
Button* NewButton(QWidget* parent, int left, const QString& caption, QStyle::StandardPixmap glyph) {
    auto* button = new Button(parent);
    button->setText(caption);
    button->setGeometry(left, 392, 81, 25);
    // The icon brings its own disabled look, as the two-image glyph does.
    button->setIcon(parent->style()->standardIcon(glyph));
    return button;
}

// "-sair" must be known before the parameters are read, since a refused file
// name stops the reading and its box must not wait for a click.
bool PedeSair(const QStringList& Params) {
    for (int i = 2; i < Params.size(); ++i)
        if (Params[i].toUpper() == QLatin1String("-SAIR")) return true;
    return false;
}

}  // namespace

TfrmMain::TfrmMain(const QStringList& Params, QWidget* parent) : QWidget(parent), FParams(Params) {
    if (!frmMain) frmMain = this;
    CreateComponents();
    // A few thousand lines: enough to read the end of a run, cheap however long the log.
    FVista = std::make_unique<TLogView>(memoLog, 3000, [this] { return FRun->GetLogFileName(); });
    FView = std::make_unique<TWindowRunView>(*this);
    FRun = std::make_unique<TConversao>(*FView);
    ConnectEvents();

    FRun->sair = PedeSair(Params);
    if (FRun->sair) {
        Dialogs::SetUnattended(true);
        FRun->Espelho = stdout;
    }
    try {
        FormCreate();
    } catch (const std::exception& E) {
        // As the platform does for a failing creation handler: the box, and the
        // window opens all the same with what was set so far.
        FCreateFailed = true;
        Dialogs::ShowException(E);
    }
}

TfrmMain::~TfrmMain() {
    if (FRun->sair) Dialogs::SetUnattended(false);
    if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::CreateComponents() {
    setWindowTitle(QString::fromUtf8("Conversor de Dados para Calvorinde 1.3.5"));
    // Dialog border: fixed size, close box, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(565, 426);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    setFont(font);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    GroupBox1 = new QGroupBox(QString::fromUtf8("Selecione os Bancos de Dados do Ravelmont"), this);
    GroupBox1->setGeometry(8, 8, 545, 193);
    const auto mustExist =
        TFilenameEdit::ofHideReadOnly | TFilenameEdit::ofPathMustExist | TFilenameEdit::ofFileMustExist;
    edtOrigem = NewFileField(GroupBox1, 88, mustExist);
    Label1 = NewLabel(GroupBox1, 8, 72, QString::fromUtf8("Banco de Dados Origem (arquivo com os seus dados)"));
    edtDestino = NewFileField(
        GroupBox1, 136, TFilenameEdit::ofOverwritePrompt | TFilenameEdit::ofHideReadOnly | TFilenameEdit::ofPathMustExist);
    Label2 = NewLabel(GroupBox1, 8, 120,
                      QString::fromUtf8("Banco de Dados Destino (arquivo novo, para onde seus dados serão copiados)"));
    pbTabela = NewProgressBar(this, 8);
    lblTarefa = NewLabel(this, 8, 208, QStringLiteral("Tarefa:"));
    pbReg = NewProgressBar(this, 296);
    lblReg = NewLabel(this, 296, 208, QStringLiteral("Registro:"));
    Label3 = NewLabel(this, 8, 248, QStringLiteral("Log"));

    memoLog = new QPlainTextEdit(this);
    memoLog->setGeometry(8, 264, 545, 121);
    // The platform's fixed font: the summary's columns line up whatever fonts
    // the desktop has (a named family may resolve to one that only looks fixed).
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(8);
    memoLog->setFont(mono);
    memoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in every other control of the window.
    memoLog->setTabChangesFocus(true);

    btnConv = NewButton<TNBitBtn>(this, 8, QStringLiteral("Converter"), QStyle::SP_MediaPlay);
    btnFechar = NewButton<TNBitBtn>(this, 472, QStringLiteral("&Sair"), QStyle::SP_DialogCloseButton);
    Label4 = NewLabel(GroupBox1, 8, 24, QStringLiteral("Banco de Dados de Estrutura"));
    edtEstr = NewFileField(GroupBox1, 40, mustExist);
    Label5 = NewLabel(GroupBox1, 472, 170, QStringLiteral("Erros:"));
    txtErro = NewLabel(GroupBox1, 504, 170, QStringLiteral("0"));
    chkLog = new QCheckBox(QStringLiteral("Gerar Log"), GroupBox1);
    chkLog->setGeometry(8, 168, 73, 17);
    chkLog->setChecked(true);
    lbl1 = NewLabel(GroupBox1, 240, 170, QStringLiteral("Avisos:"));
    lblAviso = NewLabel(GroupBox1, 280, 170, QStringLiteral("0"));
    tmr1 = new QTimer(this);
    tmr1->setInterval(2000);
    btnParar = NewButton<QPushButton>(this, 240, QStringLiteral("Parar"), QStyle::SP_MediaStop);
    btnParar->setEnabled(false);

    // Tab order: inside the group box, then the window's own controls.
    QWidget* const order[] = {edtEstr, edtOrigem, edtDestino, chkLog, memoLog, btnConv, btnParar, btnFechar};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfrmMain::ConnectEvents() {
    connect(btnConv, &QPushButton::clicked, this, [this] {
        bool falhou = false;
        try {
            btnConvClick();
        } catch (const std::exception& E) {
            falhou = true;
            Dialogs::ShowException(E);
        }
        if (FRun->Sinal() != 0 && !FRun->sair)
            QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
        FecharSozinho(falhou || FDestinoRecusado);
    });
    connect(btnParar, &QPushButton::clicked, this, [this] { Dialogs::Guarded([this] { btnPararClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);
    // toggled, not clicked: the box's handler also follows a change made by the program.
    connect(chkLog, &QCheckBox::toggled, this, [this] { chkLogClick(); });
    connect(edtDestino, &QLineEdit::textChanged, this, [this] { Dialogs::Guarded([this] { edtDestinoChange(); }); });
    for (TFilenameEdit* campo : {edtEstr, edtOrigem, edtDestino})
        connect(campo, &QLineEdit::textChanged, this, [this] { PassarArquivos(); });
    connect(tmr1, &QTimer::timeout, this, [this] { Dialogs::Guarded([this] { tmr1Timer(); }); });
}

void TfrmMain::AtualizarBotoes() {
    btnParar->setEnabled(FRun->Convertendo);
    btnConv->setEnabled(!FRun->Convertendo && !FRun->Iniciado);
    btnFechar->setEnabled(!FRun->Convertendo);
}

bool TfrmMain::FormCloseQuery() { return !FRun->Convertendo; }

void TfrmMain::chkLogClick() { FRun->log = chkLog->isChecked(); }

void TfrmMain::edtDestinoChange() {
    const QString name = edtDestino->FileName();
    // The new name fires this handler once more, which then finds the extension.
    const QString completo = CompleteDestination(name);
    if (completo != name) edtDestino->SetFileName(completo);
}

void TfrmMain::PassarArquivos() {
    // A run reads its files once; what is typed during it is for the next one.
    if (FRun->Convertendo) return;
    FRun->ArqEstrutura = edtEstr->FileName();
    FRun->ArqOrigem = edtOrigem->FileName();
    FRun->ArqDestino = edtDestino->FileName();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (FShown) return;
    FShown = true;
    Dialogs::Guarded([this] { FormShow(); });
    // An unattended start whose command line was refused has nothing to wait for.
    if (FCreateFailed) FecharSozinho(true);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    try {
        FormClose();
        event->accept();
    } catch (const std::exception& E) {
        // The window stays open with its log; closing again tries once more.
        event->ignore();
        Dialogs::ShowException(E);
        if (FRun->sair) {
            ExitCode = 3;
            QCoreApplication::exit(ExitCode);
        }
    }
}

void TfrmMain::FecharSozinho(bool recusado) {
    if (!FRun->sair) return;
    if (ExitCode == 0 && (recusado || FRun->Erro() > 0)) ExitCode = 2;
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}
