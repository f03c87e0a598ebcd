// A real window and data module over throwaway databases.
#include "ConvFixture.h"

#include <QApplication>
#include <QRegularExpression>

#include <filesystem>

namespace fs = std::filesystem;

void ConvFixture::SetUp() {
    Dialogs::SetHook([this](Dialogs::TMsgDlgType type, const QString& text) {
        boxes.push_back({type, text});
        if (type == Dialogs::TMsgDlgType::Confirmation && onConfirm) onConfirm();
        return type == Dialogs::TMsgDlgType::Confirmation ? answerYes : true;
    });
    ExitCode = 0;
}

void ConvFixture::TearDown() {
    delete frmMain;
    frmMain = nullptr;
    delete dtmConv;
    dtmConv = nullptr;
    Dialogs::SetHook(nullptr);
}

TfrmMain& ConvFixture::Window(const QStringList& params) {
    delete frmMain;
    delete dtmConv;
    dtmConv = new TdtmConv();
    frmMain = new TfrmMain(params);
    return *frmMain;
}

QStringList ConvFixture::MaskedLog() const {
    static const QRegularExpression stamp(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");
    static const QRegularExpression elapsed(R"(^Tempo transcorrido: \d\d:\d\d:\d\d$)");
    QStringList out;
    for (QString line : frmMain->LogLines()) {
        line.replace(stamp, "DD/MM/YYYY hh:nn:ss");
        if (elapsed.match(line).hasMatch()) line = "Tempo transcorrido: hh:mm:ss";
        out << line;
    }
    return out;
}

void ConvFixture::Disconnect() {
    dtmConv->sqlConnOrigem.Close();
    dtmConv->sqlConnDestino.Close();
}

std::string ConvFixture::CopyOfStructure() {
    const std::string to = dir.File("Calvorinde_Limpo.fdb");
    fs::copy_file(CONV_STRUCTURE_FDB, to, fs::copy_options::overwrite_existing);
    return to;
}

std::string ConvFixture::CopyOfSample() {
    const std::string to = dir.File("Exemplo Ravelmont à.fdb");
    fs::copy_file(CONV_SAMPLE_FDB, to, fs::copy_options::overwrite_existing);
    return to;
}
