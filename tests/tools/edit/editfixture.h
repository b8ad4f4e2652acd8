#pragma once
// A main window for the editing commands: a QMainWindow with the top menus and tool bar 1, the
// command registry, the tool menus and the editing commands, over real document windows.

#include "app/commands/commandregistry.h"
#include "app/settings/configkeys.h"
#include "documents/window/mdichild.h"
#include "engine/text/chars/textcoding.h"
#include "fakemainwindow.h"
#include "support/testenv.h"
#include "tools/edit/editcommands.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class TEditWindow
{
public:
    TEditWindow();
    ~TEditWindow();

    // A new document with Text and its line break, made the active one; its undo list starts
    // empty.
    TMDIChild &Open(const QString &Text, TTextFormat Format = tfNL);
    void Activate(TMDIChild *Document);
    // Runs the command as the user would: its rule asked first, then triggered when enabled.
    // False (nothing run) when it is disabled.
    bool Run(const QString &Name);
    bool Enabled(const QString &Name);
    QString Text() const;
    TSyntaxMemo &Editor() const { return *Active->Editeur(); }

    QMainWindow Window;
    TFakeMainWindow Main;
    TConfig Config;
    QStringList Infos;
    QList<QPointer<TMDIChild>> Documents;
    QPointer<TMDIChild> Active;
    TCommandRegistry *Registry = nullptr;
    TEditCommands *Commands = nullptr;
};

class EditCommandsTest : public korvex::test::TempDirTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TEditWindow> W;
    QStringList Shown; // failures the commands reported
};
