#pragma once
// The window that shows while the program starts (a status line tells what start-up is doing)
// and that also serves as the About box (the About group and an OK button instead).

#include "engine/text/support/waitcursor.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;

class Taccueil : public QDialog
{
    Q_OBJECT

public:
    enum TUse {
        Welcome,
        About
    };
    Taccueil(TUse use, QWidget *owner);
    ~Taccueil() override;

    void SetStatus(const QString &text);
    QString Status() const;

    // "v " and fields 1, 2 and 4 of a four-field version, then " (64bits)".
    static QString VersionText(const QString &fileVersion);

    QLabel *Label1 = nullptr; // status line
    QLabel *Label2 = nullptr; // version
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QGroupBox *AdvGroupBox1 = nullptr;

private:
    // Start-up keeps the hourglass while this window stands.
    std::optional<TWaitCursor> FWaitCursor;
};
