#pragma once
// The console panel (TfMessagesAppli in the dock dkMessagesAppli): a read-only editor showing
// what outside programs printed (the user tools' captured output, Tidy's report). A double
// click on a line moves the active document's caret to the line number the error pattern finds
// in it.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;
class TCommandRegistry;
class TSyntaxMemo;

class TfMessagesAppli : public QWidget
{
    Q_OBJECT

public:
    TfMessagesAppli(TCommandRegistry &Registry, QWidget *Parent);
    ~TfMessagesAppli() override;

    TSyntaxMemo *Memo1() const { return FMemo; }
    // The document whose tool output the console holds.
    QString nomfichier;

    void Clear();
    void SetLines(const QStringList &Lines);
    void SetText(const QString &Text);
    QString Text() const;
    int LineCount() const;
    // Shows the dock when hidden (and repaints).
    void ShowPanel();
    // The last line at the bottom of the view.
    void ScrollToEnd();
    // The double click on a line: the caret of the active document to the line it names.
    void GoToErrorLine(int Line);

    // Test seams: the save dialog's answer (none: cancelled).
    std::function<QString()> AskSavePath;

    void actConsoleEnregistrerResultatExecute();
    void actConsoleCreerNouveauFichierExecute();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Install();

    TCommandRegistry &FRegistry;
    TSyntaxMemo *FMemo;
    QMenu *FMenu;
};

// Puts the console in its dock and registers its commands.
TfMessagesAppli *InstallConsole(TCommandRegistry &Registry);
