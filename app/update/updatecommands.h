#pragma once
// The main window's update commands: the quiet check at start-up (it speaks only when a newer
// version is published), the update window on demand, and the list of changes. One object,
// a child of the main window, keeps their state and the hooks tests replace.

#include "app/update/versioncheck.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TMainForm;
class TfMiseaJour;

class TUpdateCommands : public QObject
{
    Q_OBJECT

public:
    explicit TUpdateCommands(TMainForm &form);
    ~TUpdateCommands() override;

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
    TMainForm &FForm;
    TVerificationMAJ *FStartup;
    QPointer<TfMiseaJour> FWindow;
};
