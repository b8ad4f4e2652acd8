#pragma once
// The saved FTP connections' dialog: the [FTP] rows, one row's properties edited and validated
// into it, and the section rewritten by "&Ok" and "&Fermer" (the title bar's close writes
// nothing). "&Ok" with a named row selected hands that row back to connect to.

#include "panels/ftp/ftpsites.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfConnexionFTP : public QDialog
{
    Q_OBJECT

public:
    TfConnexionFTP(QWidget *Parent, IFtpSecretStore *Store);

    bool ok = false;
    // The selected row's value after "&Ok" (fields joined by ";", without the name).
    QString nomconnexion;
    // Runs after each rewrite of the section (the site menus are rebuilt).
    std::function<void()> OnRewritten;
    // An information box; unset, a message box.
    std::function<void(const QString &)> Inform;

    // The edits as they stand, which the connection uses.
    QString Address() const;
    QString Login() const;
    QString Port() const;
    QString Password() const;

    void ListView1Click();
    void Button4Click(); // "&Ajouter"
    void Button5Click(); // "&Supprimer"
    void Button3Click(); // "&Valider"
    void Button1Click(); // "&Ok"
    void Button2Click(); // "&Fermer"

    QTreeWidget *List() const { return ListView1; }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void SetGroupEnabled(bool Enabled);
    void Rewrite(bool Warn);
    TFtpSite SiteOf(const QTreeWidgetItem &Row) const;
    void ShowInformation(const QString &Text);

    IFtpSecretStore *FStore;
    QTreeWidgetItem *listitem = nullptr;
    QStringList FRemovedSecrets;
    QTreeWidget *ListView1 = nullptr;
    QGroupBox *FGroup = nullptr;
    QLineEdit *Edit1 = nullptr, *EditFTP = nullptr, *EditPort = nullptr, *EditLogin = nullptr,
              *EditMdp = nullptr;
    QRadioButton *APIRadioButton1 = nullptr, *APIRadioButton2 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr;
};
