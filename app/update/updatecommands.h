#pragma once
// The main window's update commands: the quiet check at start-up (it speaks only when a newer
// version is published), the update window on demand, and the list of changes. One object,
// a child of the main window, installs them, keeps their state and the hooks tests replace; it
// sees the window through IUpdateHost and the documents' services.

#include "app/update/versioncheck.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class IMainWindowServices;
class QWidget;
class TCommandRegistry;
class TfMiseaJour;

// What the update commands ask of the main window.
class IUpdateHost
{
public:
    virtual ~IUpdateHost() = default;
    // Where the published version is read (adresseMAJ of the settings).
    virtual QString UpdateSite() const = 0;
    // The welcome window while the start-up shows it; null otherwise.
    virtual QWidget *WelcomeWindow() const = 0;
};

class TUpdateCommands : public QObject
{
    Q_OBJECT

public:
    // Window: the main window, the parent of this object, of the update window and of boxes.
    TUpdateCommands(QWidget &Window, IUpdateHost &Host, IMainWindowServices &Services);
    ~TUpdateCommands() override;

    // actVerifierMAJ (in no menu), actNouveautes and actControlerVersion (the Aide menu).
    void InstallCommands(TCommandRegistry &Registry);

    // This program's version, compared with the published one.
    QString VersionPropre = QStringLiteral(KORVEX_VERSION);

    // The start-up announcement (title, text); unset, an information box with no owner.
    std::function<void(const QString &, const QString &)> AnnoncerNouvelleVersion;
    // A warning; unset, a warning box over the main window.
    std::function<void(const QString &)> Avertir;
    // Each update window as it is made, before it shows (tests set its hooks).
    std::function<void(TfMiseaJour &)> PreparerFenetre;

    // actVerifierMAJ: starts the quiet check; its answer comes later on this thread.
    void VerifierMAJ();
    // actControlerVersion: a new update window, slid in; it checks at its activation.
    void ControlerVersion();
    // actNouveautes: "nouveautes.txt" of the data folder opened as a document.
    void Nouveautes();

    TVerificationMAJ *VerificationDemarrage() const { return FStartup; }
    TfMiseaJour *Fenetre() const;

private:
    void ResultatDemarrage(const TResultatVerification &result);
    QString Site() const;
    QWidget &FForm;
    IUpdateHost &FHost;
    IMainWindowServices &FServices;
    TVerificationMAJ *FStartup;
    QPointer<TfMiseaJour> FWindow;
};
