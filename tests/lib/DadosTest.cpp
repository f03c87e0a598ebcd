// The per-user folders: where they are and what a start makes of them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "lib/Dados.h"

// The test main gives every test process a home of its own and computes the
// folders before the application object exists, as the program does.
TEST(Dados, FoldersFollowTheExecutableAndTheUsersFolders) {
    const QString exeDir = QFileInfo(QCoreApplication::applicationFilePath()).path() + "/";
    EXPECT_EQ(dirApp, exeDir);
    EXPECT_EQ(dirDB_Estr, exeDir + "../DB/") << "the \"..\" stays in the text";
    EXPECT_EQ(dirHelp, exeDir + "../Help/");

    const QString pessoal = QDir::homePath() + "/Documents/Calvorinde/";
    EXPECT_EQ(dirTemp, pessoal + "temp/");
    EXPECT_EQ(dirUsr, pessoal + QString::fromUtf8("usuário/"));
    EXPECT_EQ(dirDB, pessoal + "DB/");
    EXPECT_EQ(dirCfg, QDir::homePath() + "/.local/share/Calvorinde/");
    EXPECT_EQ(arqCfg, dirCfg + "calvorinde.ini");
}

TEST(Dados, StartCreatesThreeFoldersOnly) {
    for (const QString& created : {dirTemp, dirUsr, dirCfg}) EXPECT_TRUE(QFileInfo(created).isDir()) << created.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dirDB)) << "the databases folder is left to the user";
    EXPECT_FALSE(QFileInfo::exists(arqCfg));
    // The folder name is written in UTF-8 on disk.
    EXPECT_TRUE(QDir(QDir::homePath() + "/Documents/Calvorinde").entryList(QDir::Dirs).contains(QString::fromUtf8("usuário")));
}

TEST(Dados, StartingAgainKeepsWhatIsThere) {
    QFile marker(dirTemp + "kept.txt");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("x");
    marker.close();
    InitializeDados();
    EXPECT_TRUE(QFileInfo::exists(dirTemp + "kept.txt"));
    marker.remove();
}
