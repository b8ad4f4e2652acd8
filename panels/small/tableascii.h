#pragma once
// The ASCII table panel: one read-only row for each code 1 to 255, its character, decimal and
// hexadecimal values and its HTML entity; rebuilt each time the panel shows.

#include <QString>
#include <QWidget>

class QDockWidget;
class QTreeWidget;
class TCommandRegistry;

struct TAsciiRow
{
    QString Car, Dec, Hex, Html;
};

// The row of Code (1 to 255). Control codes show their abbreviation; 128 to 159 show the
// Windows-1252 character of the byte, as their HTML column reads them (nothing where that
// code page defines none).
TAsciiRow AsciiRow(int Code);

class TfTableASCII : public QWidget
{
    Q_OBJECT

public:
    explicit TfTableASCII(QWidget *Parent = nullptr);
    QTreeWidget *grille() const { return FGrille; }
    // Empties the list and fills it again.
    void Rebuild();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    QTreeWidget *FGrille;
};

// Puts the table in the dock "TfTableASCII" of the window, in place of its placeholder.
TfTableASCII *InstallTableASCII(TCommandRegistry &Registry);
