#include "panels/ftp/ftpdialog.h"

#include "app/settings/settingsfile.h"
#include "app/settings/settingspaths.h"
#include "platform/core/uitext.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum TColumn {
    cName,
    cAddress,
    cPort,
    cLogin,
    cPassword,
    cMode
};
constexpr int kSecretRole = Qt::UserRole;

QString Text(const QString &Key, const QString &BuiltIn)
{
    return UiText(u"FTP"_s, Key, BuiltIn);
}

QTreeWidgetItem *MakeRow(const TFtpSite &Site)
{
    auto *row = new QTreeWidgetItem(
        {Site.Name, Site.Address, Site.Port, Site.Login, Site.StoredPassword, Site.Mode});
    row->setData(cPassword, kSecretRole, Site.Secret);
    return row;
}

} // namespace

TfConnexionFTP::TfConnexionFTP(QWidget *Parent, IFtpSecretStore *Store)
    : QDialog(Parent), FStore(Store)
{
    setObjectName(u"fConnexionFTP"_s);
    setWindowFlag(Qt::Tool);
    auto *layout = new QVBoxLayout(this);

    auto *sites = new QGroupBox(Text(u"connexionsDisponibles"_s, u"Connexions disponibles "_s));
    auto *sitesLayout = new QVBoxLayout(sites);
    auto *siteButtons = new QHBoxLayout;
    Button4 = new QPushButton(UiText(u"Boutons"_s, u"ajouter"_s, u"&Ajouter"_s));
    Button4->setObjectName(u"Button4"_s);
    Button5 = new QPushButton(UiText(u"Boutons"_s, u"supprimer"_s, u"&Supprimer"_s));
    Button5->setObjectName(u"Button5"_s);
    siteButtons->addWidget(Button4);
    siteButtons->addWidget(Button5);
    siteButtons->addStretch();
    sitesLayout->addLayout(siteButtons);
    ListView1 = new QTreeWidget;
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({Text(u"colonneConnexion"_s, u"Nom de connexion"_s),
        Text(u"colonneAdresse"_s, u"Adresse"_s), Text(u"colonnePort"_s, u"Port"_s),
        Text(u"colonneUtilisateur"_s, u"Utilitsateur"_s),
        Text(u"colonneMotDePasse"_s, u"Mot de passe"_s),
        Text(u"colonneTransfert"_s, u"Transfert"_s)});
    ListView1->header()->setSectionsClickable(false);
    ListView1->setColumnWidth(cName, 137);
    ListView1->setColumnWidth(cAddress, 85);
    ListView1->setColumnWidth(cPort, 31);
    ListView1->setColumnWidth(cLogin, 90);
    ListView1->setColumnHidden(cPassword, true);
    ListView1->setColumnHidden(cMode, true);
    sitesLayout->addWidget(ListView1);
    layout->addWidget(sites, 1);

    FGroup = new QGroupBox(Text(u"proprietes"_s, u"Propriétés de la connexion "_s));
    FGroup->setObjectName(u"GroupBox2"_s);
    auto *form = new QFormLayout(FGroup);
    const auto edit = [&](QLineEdit *&Edit, const QString &Name, const QString &Key,
                          const QString &Label, int Max) {
        Edit = new QLineEdit;
        Edit->setObjectName(Name);
        if (Max > 0)
            Edit->setMaxLength(Max);
        form->addRow(Text(Key, Label), Edit);
    };
    edit(Edit1, u"Edit1"_s, u"nomConnexion"_s, u"Nom de la connexion :"_s, 0);
    edit(EditFTP, u"EditFTP"_s, u"adresse"_s, u"Adresse :"_s, 100);
    edit(EditPort, u"EditPort"_s, u"port"_s, u"Port :"_s, 5);
    edit(EditLogin, u"EditLogin"_s, u"login"_s, u"Login :"_s, 30);
    edit(EditMdp, u"EditMdp"_s, u"motDePasse"_s, u"Mot de passe :"_s, 35);
    EditMdp->setEchoMode(QLineEdit::Password);
    EditPort->installEventFilter(this);
    auto *modes = new QHBoxLayout;
    APIRadioButton1 = new QRadioButton(Text(u"binaire"_s, u"Binaire"_s));
    APIRadioButton1->setObjectName(u"APIRadioButton1"_s);
    APIRadioButton2 = new QRadioButton(Text(u"ascii"_s, u"ASCII"_s));
    APIRadioButton2->setObjectName(u"APIRadioButton2"_s);
    APIRadioButton2->setChecked(true);
    modes->addWidget(APIRadioButton1);
    modes->addWidget(APIRadioButton2);
    form->addRow(Text(u"transfert"_s, u"Transfert :"_s), modes);
    Button3 = new QPushButton(UiText(u"Boutons"_s, u"valider"_s, u"&Valider"_s));
    Button3->setObjectName(u"Button3"_s);
    form->addRow(Button3);
    layout->addWidget(FGroup);

    auto *bottom = new QHBoxLayout;
    Button1 = new QPushButton(UiText(u"Boutons"_s, u"ok"_s, u"&Ok"_s));
    Button1->setObjectName(u"Button1"_s);
    Button2 = new QPushButton(UiText(u"Boutons"_s, u"fermer"_s, u"&Fermer"_s));
    Button2->setObjectName(u"Button2"_s);
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);
    layout->addLayout(bottom);

    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    TSettingsFile settings = TSettingsFile::Snapshot(SettingsFilePath());
    for (const TFtpSite &site : ReadFtpSites(settings))
        ListView1->addTopLevelItem(MakeRow(site));
    SetGroupEnabled(false);
    resize(480, 420);
}

bool TfConnexionFTP::eventFilter(QObject *Watched, QEvent *Event)
{
    // The port takes digits, Backspace and Enter only.
    if (Watched == EditPort && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        const QString text = key->text();
        const bool allowed = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Left
            || key->key() == Qt::Key_Right || key->key() == Qt::Key_Tab
            || key->key() == Qt::Key_Delete
            || (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9');
        if (!allowed)
            return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

void TfConnexionFTP::SetGroupEnabled(bool Enabled)
{
    FGroup->setEnabled(Enabled);
    Button3->setEnabled(Enabled);
}

void TfConnexionFTP::ShowInformation(const QString &Text)
{
    if (Inform)
        Inform(Text);
    else
        QMessageBox::information(this, windowTitle(), Text);
}

TFtpSite TfConnexionFTP::SiteOf(const QTreeWidgetItem &Row) const
{
    TFtpSite site;
    site.Name = Row.text(cName);
    site.Address = Row.text(cAddress);
    site.Port = Row.text(cPort);
    site.Login = Row.text(cLogin);
    site.StoredPassword = Row.text(cPassword);
    site.Mode = Row.text(cMode);
    site.Secret = Row.data(cPassword, kSecretRole).toBool();
    return site;
}

void TfConnexionFTP::ListView1Click()
{
    QTreeWidgetItem *row = ListView1->currentItem();
    if (!row)
        return;
    listitem = row;
    SetGroupEnabled(true);
    const TFtpSite site = SiteOf(*row);
    Edit1->setText(site.Name);
    EditFTP->setText(site.Address);
    EditLogin->setText(site.Login);
    EditPort->setText(site.Port);
    EditMdp->setText(FtpSitePassword(site, FStore));
    // An empty mode is binary, as it connects.
    (site.Mode == u"ASCII" ? APIRadioButton2 : APIRadioButton1)->setChecked(true);
}

void TfConnexionFTP::Button4Click()
{
    TFtpSite site;
    site.Port = u"21"_s;
    QTreeWidgetItem *row = MakeRow(site);
    ListView1->addTopLevelItem(row);
    ListView1->setCurrentItem(row);
    listitem = row;
    SetGroupEnabled(true);
    Edit1->clear();
    EditFTP->clear();
    EditLogin->clear();
    EditMdp->clear();
    EditPort->setText(u"21"_s);
    APIRadioButton1->setChecked(true);
    Edit1->setFocus();
}

void TfConnexionFTP::Button5Click()
{
    QTreeWidgetItem *row = ListView1->currentItem();
    if (!row)
        return;
    const TFtpSite site = SiteOf(*row);
    if (site.Secret)
        FRemovedSecrets << FtpSecretKey(site);
    if (listitem == row)
        listitem = nullptr;
    delete row;
    for (QLineEdit *edit : {Edit1, EditFTP, EditPort, EditLogin, EditMdp})
        edit->clear();
    APIRadioButton1->setChecked(true);
    SetGroupEnabled(false);
    if (ListView1->topLevelItemCount() > 0) {
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
        ListView1Click();
    }
}

void TfConnexionFTP::Button3Click()
{
    if (!listitem)
        return;
    for (const QLineEdit *edit : {Edit1, EditFTP, EditPort, EditLogin, EditMdp})
        if (edit->text().trimmed().isEmpty()) {
            ShowInformation(UiText(u"Messages"_s, u"saisieConnexionFTP"_s,
                u"Saisissez les paramètres de connexion FTP."_s));
            return;
        }
    TFtpSite site;
    site.Name = Edit1->text();
    site.Address = EditFTP->text();
    site.Port = EditPort->text();
    site.Login = EditLogin->text();
    site.Mode = APIRadioButton1->isChecked() ? u"BIN"_s : u"ASCII"_s;
    SetFtpSitePassword(site, EditMdp->text(), FStore);
    listitem->setText(cName, site.Name);
    listitem->setText(cAddress, site.Address);
    listitem->setText(cPort, site.Port);
    listitem->setText(cLogin, site.Login);
    listitem->setText(cPassword, site.StoredPassword);
    listitem->setData(cPassword, kSecretRole, site.Secret);
    listitem->setText(cMode, site.Mode);
}

void TfConnexionFTP::Rewrite(bool Warn)
{
    QList<TFtpSite> sites;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const TFtpSite site = SiteOf(*ListView1->topLevelItem(i));
        if (site.Name.trimmed().isEmpty()) {
            if (Warn)
                ShowInformation(
                    UiText(u"Messages"_s, u"nouvelleConnexionFTP"_s, u"Nouvelle connexion FTP"_s));
            continue;
        }
        sites << site;
    }
    TSettingsFile settings = TSettingsFile::Deferred(SettingsFilePath());
    WriteFtpSites(settings, sites);
    settings.Commit();
    if (FStore)
        for (const QString &key : FRemovedSecrets)
            FStore->Remove(key);
    FRemovedSecrets.clear();
    if (OnRewritten)
        OnRewritten();
}

void TfConnexionFTP::Button1Click()
{
    QTreeWidgetItem *row = ListView1->currentItem();
    ok = row && !row->text(cName).trimmed().isEmpty();
    if (ok) {
        Rewrite(false);
        const TFtpSite site = SiteOf(*row);
        nomconnexion = FtpSiteValue(site);
    }
    accept();
}

void TfConnexionFTP::Button2Click()
{
    Rewrite(true);
    ok = false;
    reject();
}

QString TfConnexionFTP::Address() const
{
    return EditFTP->text();
}

QString TfConnexionFTP::Login() const
{
    return EditLogin->text();
}

QString TfConnexionFTP::Port() const
{
    return EditPort->text();
}

QString TfConnexionFTP::Password() const
{
    return EditMdp->text();
}
