#pragma once
// The window's editing commands: the engine's editor actions (clear, search, replace, indent,
// comment, print) aimed at the active document's editor when they run, copy, cut, paste, undo
// and redo on the document's text or hexadecimal page, and the extended copy and paste (paste
// and indent, paste without moving the caret, paste into a new file, copy appended, the
// clipboard history, the current word, marked lines, the network clipboard).
//
// Every command acts on the active document only: with none, it is disabled and does nothing,
// and the engine actions are left with no editor. Each change it makes is one undo step.

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
enum TKEditCommand : uint8_t;
class TCommandRegistry;
class TMDIChild;
class TSyntaxMemo;
class TSyntFindDialog;
class TSyntReplaceDialog;
class TecBaseMemoAction;

class TEditCommands : public QObject
{
    Q_OBJECT

public:
    // Registers the commands in Registry; the set belongs to the registry.
    explicit TEditCommands(TCommandRegistry &Registry);
    ~TEditCommands() override;

    // The column (from 0) where the selection started at the last copy or cut of the text.
    int posXoriCopier() const { return FposXoriCopier; }
    // Replacements made by the last run of the replace command.
    int nbReplace() const { return FnbReplace; }
    // The find and replace dialogs the search commands use.
    TSyntFindDialog *SyntFindDialog1() const { return FFindDialog.get(); }
    TSyntReplaceDialog *SyntReplaceDialog1() const { return FReplaceDialog.get(); }
    // The engine action behind a command (ecClear1, ecReplace1, ...); null for another name.
    TecBaseMemoAction *EngineAction(const QString &Name) const;

    // The network clipboard's file as the settings name it; empty when they name none.
    QString NetworkClipboardFile() const;
    QString NetworkFolder() const;

    // The work of the commands, on the active document (nothing without one).
    void Copy();
    void Cut();
    void Paste();
    void Undo();
    void Redo();
    void PasteAndIndent();
    void PasteKeepingCaret();
    void PasteIntoNewFile();
    void CopyAppended();
    void ShowClipboardHistory();
    void CopyCurrentWord();
    void CopyMarkedLines();
    void CutMarkedLines();
    void NetworkCopy();
    void NetworkCut();
    void NetworkPaste();

private:
    // The hex editor's command on the hexadecimal page, else OnText on the text editor.
    void OnPage(TKEditCommand HexCommand, const std::function<void(TSyntaxMemo &)> &OnText);
    TMDIChild *Document() const;
    // The active document's text editor (null without a document).
    TSyntaxMemo *Editor() const;
    // The active document shows its hexadecimal page.
    bool HexShown() const;
    // The start column of the selection, kept for paste and indent.
    void NoteCopyColumn(TSyntaxMemo &Editor);
    QString MarkedLinesText(TSyntaxMemo &Editor, QList<int> &MarkLines) const;
    void InstallEngineActions();
    void InstallClipboardCommands();

    TCommandRegistry &FRegistry;
    QList<QPair<QString, TecBaseMemoAction *>> FEngineActions;
    std::unique_ptr<TSyntFindDialog> FFindDialog;
    std::unique_ptr<TSyntReplaceDialog> FReplaceDialog;
    int FposXoriCopier = 0;
    int FnbReplace = 0;
};

// Registers the editing commands once; answers the set (owned by the registry).
TEditCommands &InstallEditCommands(TCommandRegistry &Registry);
