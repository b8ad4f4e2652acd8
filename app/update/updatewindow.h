#pragma once
// The update window: a small frameless window that stays on top at the bottom right of the
// desktop, slid in from below. At its first activation it checks the published version (again
// at the next activation when no answer came), shows both versions and the verdict, and can
// open the download page in the browser. Closing it only hides it.

#include "app/update/versioncheck.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPropertyAnimation;
class QPushButton;

class TfMiseaJour : public QWidget
{
    Q_OBJECT

public:
    // `site`: the maker's site setting; `own`: this program's version.
    TfMiseaJour(const QString &site, const QString &own, QWidget *parent = nullptr);
    ~TfMiseaJour() override;

    QString Num;         // the own version
    QString verInternet; // the published version as read
    bool ok = false;     // closed by the OK button
    bool debut = true;   // until a check got an answer

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QPushButton *Button1; // "&Ok"
    QPushButton *Button2; // "Télécharger"
    TVerificationMAJ *Verification() const { return FCheck; }
    QPropertyAnimation *Animation() const { return FAnimation; }

    // Opens an address in the browser; unset, the desktop's.
    std::function<void(const QUrl &)> OuvrirAdresse;

    // Placed at the bottom right, then slid upwards into place over 250 ms and activated.
    void Afficher();
    // Runs the check when none has answered yet.
    void FormActivate();
    // Where the window ends, 5 pixels from the right and bottom edges of the desktop.
    QPoint PositionFinale() const;

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Resultat(const TResultatVerification &result);
    void Telecharger();
    QString FSite;
    TVerificationMAJ *FCheck;
    QPropertyAnimation *FAnimation;
};
