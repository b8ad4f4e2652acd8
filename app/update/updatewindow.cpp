/*
 * A small frameless window that slides up at the bottom right of the screen and compares the
 * program's version with the published one. Afficher places and activates it, the activation
 * starts the check through FormActivate, and Resultat turns the answer into texts and button
 * states. The flag debut lets activations start a check until one has reached the site. Hiding the
 * window abandons a running check, and the two buttons close it with ok set to tell which one was
 * used.
 */
#include "app/update/updatewindow.h"

#include "platform/core/uitext.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kLibelles = QStringLiteral("Libelles");

// Sizes are in pixels: kMarge is the gap to the screen's edges, and kCadre is the frame's
// thickness, which the layout margins also allow for.
constexpr int kLargeur = 373;
constexpr int kHauteurMin = 73;
constexpr int kMarge = 5;
constexpr int kCadre = 2;
const QColor kCouleurCadre(0x75, 0x75, 0x75);

} // namespace

// The checker and the animation are children of the window, so the callbacks that hold this cannot
// outlive it. The animation drives the "pos" property, which moves the window itself.
TfMiseaJour::TfMiseaJour(const QString &site, const QString &own, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Num(own),
      FSite(site),
      FCheck(new TVerificationMAJ(this)),
      FAnimation(new QPropertyAnimation(this, "pos", this))
{
    setObjectName(QStringLiteral("fMiseaJour"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);

    Label1 = new QLabel(UiText(kLibelles, QStringLiteral("versionPoste"),
                            QStringLiteral("Votre version de Korvex :")),
        this);
    Label2 = new QLabel(UiText(kLibelles, QStringLiteral("versionDisponible"),
                            QStringLiteral("Version disponible sur Internet :")),
        this);
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);
    Label5 = new QLabel(this);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setWordWrap(true);
    Label6 = new QLabel(this);
    // Stays hidden and out of the grid; it only carries the published number as text.
    Label6->hide();
    Button1 = new QPushButton(
        UiText(QStringLiteral("Boutons"), QStringLiteral("ok"), QStringLiteral("&Ok")), this);
    Button2 = new QPushButton(UiText(QStringLiteral("Boutons"), QStringLiteral("telecharger"),
                                  QStringLiteral("Télécharger")),
        this);
    // Downloading stays off until Resultat has a verdict that allows it.
    Button2->setEnabled(false);
    Button1->setDefault(true);
    const struct
    {
        QWidget *Widget;
        const char *Name;
    } names[] = {{Label1, "Label1"}, {Label2, "Label2"}, {Label3, "Label3"}, {Label4, "Label4"},
        {Label5, "Label5"}, {Label6, "Label6"}, {Button1, "Button1"}, {Button2, "Button2"}};
    for (const auto &n : names)
        n.Widget->setObjectName(QString::fromLatin1(n.Name));

    auto *grid = new QGridLayout(this);
    // The frame's thickness is added to each margin so that the contents never touch the line
    // drawn by paintEvent.
    grid->setContentsMargins(kCadre + 6, kCadre + 4, kCadre + 6, kCadre + 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label3, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Label4, 1, 1);
    grid->addWidget(Label5, 2, 0, 1, 2);
    grid->addWidget(Button2, 0, 2);
    grid->addWidget(Button1, 1, 2);
    grid->setColumnStretch(1, 1);

    setFixedWidth(kLargeur);
    // Done once the grid is filled, since the height hint comes from its contents: a hint of 60
    // gives 73, a hint of 90 gives 90.
    resize(kLargeur, std::max(kHauteurMin, sizeHint().height()));

    connect(Button1, &QPushButton::clicked, this, [this] {
        ok = true;
        close();
    });
    connect(Button2, &QPushButton::clicked, this, [this] { Telecharger(); });
    // Called between the connection and the answer; it only changes the progress text, which
    // Resultat then overwrites.
    FCheck->OnConnecte = [this] {
        Label4->setText(UiText(kLibelles, QStringLiteral("versionRecuperation"),
            QStringLiteral("Récupération n° de version...")));
    };
    FCheck->OnTermine = [this](const TResultatVerification &result) { Resultat(result); };
    FAnimation->setDuration(250);
    FAnimation->setEasingCurve(QEasingCurve::OutCubic);
}

TfMiseaJour::~TfMiseaJour() = default;

// On an available area of 1920 by 1040 at the origin, a window of 373 by 73 ends at x = 1920 - 373
// - 5 = 1542 and y = 1040 - 73 - 5 = 962. The origin is added because a second screen, or a bar at
// the top or left, moves it away from zero.
QPoint TfMiseaJour::PositionFinale() const
{
    const QScreen *where = parentWidget() ? parentWidget()->screen() : screen();
    const QRect desktop = where->availableGeometry();
    return {desktop.x() + desktop.width() - width() - kMarge,
        desktop.y() + desktop.height() - height() - kMarge};
}

void TfMiseaJour::Afficher()
{
    const QPoint end = PositionFinale();
    const QScreen *where = parentWidget() ? parentWidget()->screen() : screen();
    const QRect desktop = where->availableGeometry();
    // Same column as the final place, but with the top edge just below the available area, so the
    // slide is purely vertical.
    const QPoint start(end.x(), desktop.y() + desktop.height());
    // Moved before being shown, so the window does not appear for a moment at another place.
    move(start);
    show();
    raise();
    activateWindow();
    // A slide still running from an earlier call is stopped before its end points are changed.
    FAnimation->stop();
    FAnimation->setStartValue(start);
    FAnimation->setEndValue(end);
    FAnimation->start();
}

void TfMiseaJour::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The event comes both when the window gains and when it loses activation; only the gain may
    // start a check.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfMiseaJour::FormActivate()
{
    // The window can be activated many times. Nothing starts while a check is running or after one
    // that reached the site, so coming back to the window keeps its result.
    if (!debut || FCheck->EnCours())
        return;
    setCursor(Qt::BusyCursor);
    Label3->setText(Num);
    Label4->setText(UiText(kLibelles, QStringLiteral("versionConnexion"),
        QStringLiteral("Connexion au site Tamrel...")));
    Label5->clear();
    FCheck->Demarrer(AdresseVersion(FSite), Num);
}

void TfMiseaJour::Resultat(const TResultatVerification &result)
{
    // Restores the cursor first, ahead of the early return, so a failed connection does not leave
    // the busy cursor on.
    unsetCursor();
    if (!result.Connecte) {
        Label4->setText(UiText(kLibelles, QStringLiteral("versionErreur"),
            QStringLiteral("Impossible de vérifier la version.")));
        Label5->setText(UiText(kLibelles, QStringLiteral("versionErreurComplement"),
            QStringLiteral("Vérifiez votre connexion Internet.")));
        return; // debut stays: the next activation tries again
    }
    verInternet = result.Publiee;
    Label6->setText(verInternet);
    Label4->setText(verInternet);
    switch (result.Verdict) {
    case TVerdictVersion::AJour:
        Button2->setEnabled(false);
        Label5->setText(UiText(
            kLibelles, QStringLiteral("versionOk"), QStringLiteral("Votre version est à jour.")));
        break;
    // Here the site was reached but no comparison came out of it, unlike the case above. The
    // download stays possible, and no new check is made at the next activation.
    case TVerdictVersion::Erreur:
        Button2->setEnabled(true);
        Label5->setText(UiText(kLibelles, QStringLiteral("versionErreur"),
            QStringLiteral("Impossible de vérifier la version.")));
        break;
    case TVerdictVersion::Nouvelle:
        Button2->setEnabled(true);
        Label5->setText(UiText(kLibelles, QStringLiteral("versionEnCours"),
            QStringLiteral("Une nouvelle version est disponible.")));
        break;
    case TVerdictVersion::Beta:
        Button2->setEnabled(true);
        Label5->setText(UiText(kLibelles, QStringLiteral("versionBeta"),
            QStringLiteral("Votre version est plus récente que la version publiée.")));
        break;
    }
    // Reached for each verdict but not for a failed connection, which is what makes that case
    // alone retry.
    debut = false;
}

void TfMiseaJour::Telecharger()
{
    // Only the HTTPS address built from the setting goes to the browser.
    const QUrl address = AdresseTelechargement(FSite);
    // An address that is not valid opens nothing, yet the window still closes.
    if (address.isValid()) {
        if (OuvrirAdresse)
            OuvrirAdresse(address);
        else
            QDesktopServices::openUrl(address);
    }
    // Tells this way of closing from Button1, which sets it to true.
    ok = false;
    close();
}

void TfMiseaJour::hideEvent(QHideEvent *event)
{
    // A check still running when the window goes is dropped; the next showing asks again.
    if (FCheck->EnCours()) {
        // Resultat will not come to restore the cursor, so it is done here, and the progress text
        // is cleared. debut is still set at this point, which lets the next activation start over.
        FCheck->Abandonner();
        unsetCursor();
        Label4->clear();
    }
    // Otherwise the slide would go on moving a hidden window.
    FAnimation->stop();
    QWidget::hideEvent(event);
}

void TfMiseaJour::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(kCouleurCadre, kCadre));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on the line it draws, so the rectangle is pulled in by half its width. With
    // a width of 2, a window 373 wide gets its lines at 1 and 372, and the strokes cover 0 to 2
    // and 371 to 373, fully inside.
    painter.drawRect(
        QRectF(rect()).adjusted(kCadre / 2.0, kCadre / 2.0, -kCadre / 2.0, -kCadre / 2.0));
}
