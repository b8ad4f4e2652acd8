#pragma once
// The FTP panel in its dock: one server's current folder as a list, the path box with the
// folders visited, the transfer indicator, and the main window's FTP commands (connect,
// disconnect, parent, download, upload, new folder, refresh, delete, rename) with the site
// menus. Every call to the server runs aside (RunAside) under the hourglass: the window paints,
// input waits. Downloads land only in the main window's FTP download folder.

#include "panels/ftp/ftpclient.h"
#include "panels/ftp/ftpsites.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TCommandRegistry;

class TfFTP : public QWidget
{
    Q_OBJECT

public:
    TfFTP(TCommandRegistry &Registry, QWidget *Parent);
    ~TfFTP() override;

    // 1: idle, 2: connected.
    int State() const { return FState; }
    TFtpClient &Client() { return FClient; }

    void Connexion(const QString &serveur, const QString &user, const QString &password, int port);
    void UpdateRemote();
    void charger(const QString &nomfic);
    void Telecharger(const QString &Folder);
    // The transfer mode of the next connection and its indicator ("A" or "B").
    void SetTransferMode(TFtpTransferMode Mode);

    // The commands.
    void actConnexionFTPExecute();
    void actFTPDeconExecute();
    void actFTPParentExecute();
    void actFTPTelechargerExecute();
    void actFTPChargerExecute();
    void actFTPRafraichirExecute();
    void actFTPCreerRepExecute();
    void actFTPSupprimerExecute();
    void actFTPRenommerExecute();

    // Rebuilds the connect button's site menu and the tray's "FTP" sub-menu from [FTP].
    void creationMenuFTP();
    void SiteFTPClick(int Index);
    // Opens the first selected row: a folder is entered, files are downloaded and opened.
    void ListView1DblClick();
    void ColumnClick(int Column);
    // Enter in the path box, or one of its entries chosen.
    void ComboBox1Select(const QString &Path);

    // What tests answer in place of the user. Unset, the usual boxes.
    struct THooks
    {
        std::function<bool(const QString &Question)> Confirm;
        // An input box: the text, none when cancelled.
        std::function<std::optional<QString>(
            const QString &Title, const QString &Prompt, const QString &Text)>
            AskText;
        std::function<void(const QString &Message)> ShowError;
        // The connection dialog; unset, the real one runs modal.
        std::function<void(class TfConnexionFTP &Dialog)> RunDialog;
    };
    THooks &Hooks() { return FHooks; }
    // The secret store the sites' passwords go to (the desktop's by default; null: none).
    void SetSecretStore(std::unique_ptr<IFtpSecretStore> Store);
    IFtpSecretStore *SecretStore() const { return FStore.get(); }

    QTreeWidget *List() const { return ListView1; }
    QComboBox *PathBox() const { return ComboBox1; }
    QLabel *ProgressLabel() const { return Label1; }
    QLabel *ModeIndicator() const { return Panel6; }
    QMenu *SiteMenu() const { return pmemFTP; }
    QMenu *TrayMenu() const { return FTrayMenu; }
    QStringList History() const;

    // Logs off when connected (the dock's close button).
    void FormCloseQuery();

    // The end-to-end tests' view: state, mode, path, the connect button and the rows on screen.
    Q_INVOKABLE QString StatusLines() const;

private:
    void CreateCommands();
    void CreateControls();
    void Refresh(); // the commands' enabled state
    void ShowError(const QString &Message);
    bool Confirm(const QString &Question);
    std::optional<QString> AskText(
        const QString &Title, const QString &Prompt, const QString &Text);
    // Runs Work aside under the hourglass; false (and the panel left as it was) when busy.
    void Run(const std::function<void()> &Work);
    void EnterPath(const QString &Path);
    void AddToHistory(const QString &Path);
    void ShowPath(const QString &Path);
    void Disconnect();
    void ConnectSite(const TFtpSite &Site, const QString &Password);
    QString DownloadFolder() const;
    QList<QTreeWidgetItem *> SelectedRows() const;
    void Progress(const QString &Text);

    TCommandRegistry &FRegistry;
    TFtpClient FClient;
    THooks FHooks;
    std::unique_ptr<IFtpSecretStore> FStore;
    int FState = 1;
    bool croissant = false;
    int ColumnToSort = 0;
    bool FBusy = false;

    QToolBar *AdvToolBar1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Panel6 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *pmemFTP = nullptr;
    QMenu *FTrayMenu = nullptr;
    QAction *actConnexionFTP = nullptr, *actFTPDecon = nullptr, *actFTPParent = nullptr,
            *actFTPTelecharger = nullptr, *actFTPCharger = nullptr, *actFTPRafraichir = nullptr,
            *actFTPCreerRep = nullptr, *actFTPSupprimer = nullptr, *actFTPRenommer = nullptr;
};

// Fills the FTP dock with the panel and registers its commands.
TfFTP *InstallFtpPanel(TCommandRegistry &Registry);
