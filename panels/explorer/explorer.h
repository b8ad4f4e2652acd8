#pragma once
// The file explorer panel: a file-mask filter over the tree of the computer's folders and files,
// and the file-manager commands of its context menu (open, search in the folder, create, move to
// the trash, copy names, list a folder's entries into a new document, refresh). The commands act
// on the tree's SelectedPath (the folder) and SelectedFile (the file, empty for a folder).

#include "app/mainwindow/sidepanels.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class TCommandRegistry;
class TFileTree;

class TfExplorateurFic : public QWidget, public IFileExplorerPanel
{
    Q_OBJECT

public:
    // The answers of the three-button question.
    enum class TAnswer {
        Oui,
        Non,
        Annuler
    };

    explicit TfExplorateurFic(QWidget *Parent = nullptr);

    QLineEdit *Edit1() const { return FEdit1; }
    TFileTree *FileTree2() const { return FTree; }
    QMenu *BarPopupMenu2() const { return FPopup; }

    void OpenPath(const QString &Folder) override;
    // Leaving the filter box, or Enter in it: a blank filter becomes "*.*" and the tree takes it,
    // keeping its selected folder.
    void Edit1Exit();

    // The commands.
    void Ouvrir();
    void Charger();
    void RechercherRep();
    void CreerDossier();
    void SupprimerDossier();
    void NouveauFichier();
    void SupprimerFichier();
    void CopierNomFichier();
    void CopierNomCompletFichier();
    void CopierRepertoire();
    void ListeFichiers();
    void ListeDossiers();
    void Rafraichir();

    // What reaches the rest of the program, and the questions (tests answer in place of the
    // user): a line of text (none when cancelled), yes-no-cancel, a message.
    std::function<std::optional<QString>(const QString &Title, const QString &Prompt)> AskText;
    std::function<TAnswer(const QString &Text)> AskYesNoCancel;
    std::function<void(const QString &Text)> ShowMessage;
    std::function<void(const QString &Path)> OpenDocument;
    // A new untitled document holding these lines.
    std::function<void(const QStringList &Lines)> NewDocument;
    std::function<void(const QString &Folder)> SearchInFolder;
    // Moves an entry to the desktop's trash (the system's, replaced by tests).
    std::function<int(const QString &Path, QString &Error)> MoveToTrash;
    // Sends the file to the FTP panel's remote folder; unset while no FTP panel is connected.
    std::function<void(const QString &Path)> UploadFile;

protected:
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The selected folder without its final "/", when it is an existing folder; else empty.
    QString SelectedFolder() const;
    void Reopen(const QString &Folder);
    void Inform(const QString &Text) const;
    std::optional<QString> AskName(const QString &TitleKey, const QString &Title,
        const QString &PromptKey, const QString &Prompt) const;
    // Reports a refused name or a failed creation; true when the entry was made.
    bool Created(int Result, const QString &Name, const QString &Error) const;
    void Trash(const QString &Path, const QString &QuestionKey, const QString &Question);

    QLabel *FLabel;
    QLineEdit *FEdit1;
    TFileTree *FTree;
    QMenu *FPopup;
};

// Fills the dock "TfExplorateurFic" with the panel and installs the file-manager commands, which
// its context menu shows.
TfExplorateurFic *InstallFileExplorer(TCommandRegistry &Registry);
