#pragma once
// The update check without its windows: the addresses built from the maker's site, the
// published version read from the fetched file, versions compared as numbers, the verdict,
// and the fetch itself, run off the user-interface thread.

#include "common/download.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <thread>

// What a published version stands for when the reply holds none.
inline const QString kVersionInconnue = QStringLiteral("???");

// The site setting followed by `path` ("/vkorvex.txt", "/prog/korvex.zip"); invalid when the
// setting is no http(s) address with a host.
QUrl AdresseSurSite(const QString &site, const QString &path);
QUrl AdresseVersion(const QString &site);
// The download page opened in the browser: HTTPS only, invalid otherwise.
QUrl AdresseTelechargement(const QString &site);

// The reply's first line, trimmed, when it is one to four decimal numbers joined by ".";
// "???" otherwise (an empty reply, an HTML page, any other text).
QString LireVersionPubliee(const QByteArray &reply);

// Compares two versions of one to four numbers part by part as numbers, a missing part
// counting 0: negative when a < b, 0 when equal, positive when a > b. Numbers of any length.
int ComparerVersions(const QString &a, const QString &b);

enum class TVerdictVersion {
    Erreur,   // nothing could be read ("???")
    AJour,    // the same version
    Nouvelle, // a newer version is published
    Beta,     // the own version is newer than the published one
};
TVerdictVersion Verdict(const QString &own, const QString &published);

struct TResultatVerification
{
    bool Connecte = false; // an answer came (with a success status)
    QString Publiee;       // the published version, "???" when none could be read
    TVerdictVersion Verdict = TVerdictVersion::Erreur;
    QString Erreur; // why there was no answer
};

// Fetches the version file and judges it, blocking: at most 4 KiB read, 10 s for the whole.
TResultatVerification VerifierVersion(const QString &url, const QString &own, int timeoutMs,
    const TDownloadCancel *cancel = nullptr, const QString &caFile = {},
    std::function<void()> onResponse = {});

// One check at a time, run on a thread of its own; its results come back on the thread that
// owns the object. Destroying or abandoning it stops the fetch at once and drops its result.
class TVerificationMAJ : public QObject
{
    Q_OBJECT

public:
    explicit TVerificationMAJ(QObject *parent = nullptr);
    ~TVerificationMAJ() override;

    static constexpr int kTimeoutMs = 10000;
    int TimeoutMs = kTimeoutMs;
    QString CaFile; // trusted certificates in place of the system's (tests)

    // The server's answer began (the connection is made).
    std::function<void()> OnConnecte;
    std::function<void(const TResultatVerification &)> OnTermine;

    // Starts a check of `url` against the own version; a check still running is abandoned.
    void Demarrer(const QUrl &url, const QString &own);
    void Abandonner();
    bool EnCours() const { return FRunning; }

private:
    std::unique_ptr<TDownloadCancel> FCancel;
    std::thread FThread;
    bool FRunning = false;
    quint64 FGeneration = 0;
};
