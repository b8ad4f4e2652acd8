#pragma once
// A shown main window over temporary settings and data folders: no welcome window, no untitled
// document, every document question answered No and every error report kept in Reports.

#include "app/mainwindow/mainform.h"
#include "app/settings/settingspaths.h"
#include "documents/window/mdichild.h"
#include "documents/window/windowprompts.h"
#include "platform/gui/application.h"
#include "support/testenv.h"

#include <QAction>
#include <QDir>

#include <memory>

namespace korvex::test {

// Every document question answered No and every error report kept in Reports.
class QuietFormTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetDocumentAsk([](QWidget *, TDocQuestion, const QString &) { return TDocAnswer::No; });
        SetExceptionReporter([this](const QString &message, QWidget *) { Reports << message; });
    }
    void TearDown() override
    {
        SetDocumentAsk({});
        SetExceptionReporter({});
        TempDirTest::TearDown();
    }

    QStringList Reports;
};

class MainFormTest : public QuietFormTest
{
protected:
    void SetUp() override
    {
        QuietFormTest::SetUp();
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", TempFile("data").toLocal8Bit());
        QDir().mkpath(TempFile("data"));
        WriteFileBytes(
            SettingsFilePath(), "[GENERAL]\r\naccueil=0\r\nverifMAJ=0\r\nnouveauDoc=0\r\n");
        Form = std::make_unique<TMainForm>(QStringList {});
        BeforeShow();
        Form->show();
    }
    void TearDown() override
    {
        Form.reset();
        qputenv("XDG_DATA_HOME", FOldData);
        QuietFormTest::TearDown();
    }
    // What a fixture sets on the window before it shows.
    virtual void BeforeShow() {}

    // Writes the file under files/ and opens it; the document in front afterwards.
    TMDIChild *Open(const QString &Name, const QByteArray &Bytes)
    {
        const QString path = TempFile(QStringLiteral("files/") + Name);
        WriteFileBytes(path, Bytes);
        Form->CreateMDIChild(path);
        return Form->ActiveChild();
    }
    void Trigger(const char *Name)
    {
        QAction *action = Form->findChild<QAction *>(QString::fromLatin1(Name));
        ASSERT_TRUE(action) << Name;
        action->trigger();
    }

    std::unique_ptr<TMainForm> Form;

private:
    QByteArray FOldData;
};

} // namespace korvex::test
