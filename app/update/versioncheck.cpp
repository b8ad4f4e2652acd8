/*
 * Builds the addresses for an update check, fetches the published version and turns the reply into
 * a verdict, without blocking the thread that starts it. Demarrer runs VerifierVersion on a worker
 * thread, which passes the reply through LireVersionPubliee, then Verdict. The worker touches no
 * state of the object: it works on copies plus a pointer to the cancel flag, and posts its answers
 * as queued calls. Each queued call carries the generation it was started under, so answers from
 * an abandoned check are ignored.
 */
#include "app/update/versioncheck.h"

#include <QBuffer>
#include <QRegularExpression>

namespace {

constexpr qint64 kMaxReplyBytes = 4096;

// A number's digits without its leading zeros ("" for 0).
QStringView Significant(QStringView digits)
{
    // Without the zeros, a longer string of digits is a larger number, which ComparerVersions
    // relies on: "007" becomes "7".
    while (!digits.isEmpty() && digits.front() == u'0')
        digits = digits.mid(1);
    return digits;
}

// One to four decimal numbers joined by ".".
bool FormeVersion(const QString &version)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]+(\\.[0-9]+){0,3}$"));
    return form.match(version).hasMatch();
}

} // namespace

QUrl AdresseSurSite(const QString &site, const QString &path)
{
    QUrl url(site.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    QString base = url.path();
    // Every `path` passed here starts with a slash, so a site path of "/app//" is cut to "/app"
    // before joining.
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl AdresseVersion(const QString &site)
{
    return AdresseSurSite(site, QStringLiteral("/vkorvex.txt"));
}

QUrl AdresseTelechargement(const QString &site)
{
    const QUrl url = AdresseSurSite(site, QStringLiteral("/prog/korvex.zip"));
    // An invalid address has an empty scheme, so it too ends up as an empty QUrl.
    return url.scheme().toLower() == u"https" ? url : QUrl();
}

QString LireVersionPubliee(const QByteArray &reply)
{
    QByteArrayView text(reply);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // With no line feed the whole reply counts as the line; "2.4.1\r\nnotes" gives "2.4.1".
    const qsizetype end = text.indexOf('\n');
    QByteArrayView line = end < 0 ? text : text.first(end);
    const qsizetype cr = line.indexOf('\r');
    if (cr >= 0)
        line = line.first(cr);
    const QString version = QString::fromUtf8(line).trimmed();
    return FormeVersion(version) ? version : kVersionInconnue;
}

int ComparerVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const QStringView x = Significant(i < left.size() ? QStringView(left[i]) : QStringView());
        const QStringView y = Significant(i < right.size() ? QStringView(right[i]) : QStringView());
        // Lengths settle unequal sizes without converting to integers, so nothing can overflow:
        // for "1.10" against "1.9", "10" is longer than "9" and the result is 1. Equal lengths
        // fall through to a text comparison, which for digits is also numeric order.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int order = x.compare(y))
            return order < 0 ? -1 : 1;
    }
    return 0;
}

TVerdictVersion Verdict(const QString &own, const QString &published)
{
    // kVersionInconnue does not have the form of a version, so an unreadable reply lands here and
    // is never compared.
    if (!FormeVersion(published))
        return TVerdictVersion::Erreur;
    const int order = ComparerVersions(own, published);
    return order == 0 ? TVerdictVersion::AJour
        : order < 0   ? TVerdictVersion::Nouvelle
                      : TVerdictVersion::Beta;
}

TResultatVerification VerifierVersion(const QString &url, const QString &own, int timeoutMs,
    const TDownloadCancel *cancel, const QString &caFile, std::function<void()> onResponse)
{
    TResultatVerification result;
    QBuffer reply;
    reply.open(QIODevice::WriteOnly);
    TDownloadOptions options;
    options.TimeoutMs = timeoutMs;
    options.MaxBytes = kMaxReplyBytes;
    options.Secure = true;
    options.Cancel = cancel;
    options.CaFile = caFile;
    options.OnResponse = std::move(onResponse);
    try {
        TelechargerUrl(url, reply, options);
    } catch (const Exception &e) {
        result.Erreur = e.Message();
        return result;
    }
    // From here Connecte is true even if the reply holds no version; that case differs from a
    // failed fetch by its empty Erreur text.
    result.Connecte = true;
    result.Publiee = LireVersionPubliee(reply.data());
    result.Verdict = Verdict(own, result.Publiee);
    return result;
}

TVerificationMAJ::TVerificationMAJ(QObject *parent) : QObject(parent) {}

TVerificationMAJ::~TVerificationMAJ()
{
    Abandonner();
}

void TVerificationMAJ::Abandonner()
{
    ++FGeneration; // what the thread already posted is dropped
    FRunning = false;
    if (FThread.joinable()) {
        FCancel->Cancel();
        FThread.join();
    }
    // Released only after the join, because the worker holds a raw pointer to it.
    FCancel.reset();
}

void TVerificationMAJ::Demarrer(const QUrl &url, const QString &own)
{
    // Also joins any earlier thread: assigning to a std::thread that is still joinable would
    // terminate the program.
    Abandonner();
    FCancel = std::make_unique<TDownloadCancel>();
    FRunning = true;
    const quint64 generation = FGeneration;
    const QString address = url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
    // The thread is always joined before this object goes, so it may post to it.
    FThread = std::thread([this, generation, address, own, timeout = TimeoutMs, caFile = CaFile,
                              cancel = FCancel.get()] {
        auto connected = [this, generation] {
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == FGeneration && FRunning && OnConnecte)
                        OnConnecte();
                },
                Qt::QueuedConnection);
        };
        const TResultatVerification result
            = VerifierVersion(address, own, timeout, cancel, caFile, connected);
        QMetaObject::invokeMethod(
            this,
            [this, generation, result] {
                if (generation != FGeneration || !FRunning)
                    return;
                FRunning = false;
                // Posting this call is the worker's last act, so the join hardly waits.
                FThread.join();
                if (OnTermine)
                    OnTermine(result); // may delete this object: nothing after it
            },
            Qt::QueuedConnection);
    });
}
