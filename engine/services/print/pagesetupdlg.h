#pragma once
// "Mise en page": the dialogs that edit a printer's settings. The base dialog edits what every
// printer has (units and margins, orientation, colours, header and footer with their fonts);
// the editor dialog adds the syntax printer's options, line numbers and selection printing.
// The header and footer editors show "#field#" in blue and complete fields after "#".
//
// Margins are written in the user's locale ("0.###"); a text that is not a number keeps the
// dialog open with "Invalid value". A margin below the printer's smallest is raised to it and
// the edit shows the raised value, so what the dialog shows is what the printer keeps.

#include "engine/services/print/customprinter.h"

#include <QDialog>
#include <QMap>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TAutoCompletePopup;
class TSyntAnalyzer;
class TecSyntPrinter;
namespace engine {
class TSyntaxMemo;
}

class TPageSetupBaseDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TPageSetupBaseDlg(QWidget *Parent = nullptr);
    ~TPageSetupBaseDlg() override;

    virtual void SetParams(TecCustomPrinter &Printer);
    virtual void GetParams(TecCustomPrinter &Printer);
    // The four edits converted in turn; at the first that is not a number "Invalid value" is
    // shown and that edit focused. Margins below the printer's smallest are raised.
    bool ValidateMargins();
    // The unit the margin edits are written in.
    TPrintUnits CurrentUnits() const { return FUnits; }
    // The value of a margin edit in the user's locale; false when it is not a number.
    static bool ReadNumber(const QString &Text, double &Value);
    static QString FormatNumber(double Value);
    // The insert texts and captions the "#" completion offers.
    QStringList FieldItems() const;
    QStringList FieldCaptions() const;
    // The font a font button shows.
    TFont ButtonFont(QPushButton *Button) const { return FFonts.value(Button); }
    void SetButtonFont(QPushButton *Button, const TFont &Font);

    void done(int Result) override;

    QComboBox *CBUnits;
    QLineEdit *EditLeft;
    QLineEdit *EditRight;
    QLineEdit *EditTop;
    QLineEdit *EditBottom;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QGroupBox *GroupBox1;
    QGroupBox *GroupBox4;
    QPushButton *Button4;
    QPushButton *Button5;
    QGroupBox *GroupBox2;
    QGroupBox *GroupBox3;
    engine::TSyntaxMemo *SyntaxMemo1;
    engine::TSyntaxMemo *SyntaxMemo2;
    QPushButton *Button1;
    QPushButton *Button2;
    TAutoCompletePopup *AutoCompletePopup1;
    // Runs the font dialog for a font button; tests put a stand-in here.
    std::function<bool(TFont &Font, QWidget *Parent)> ChooseFont;

protected:
    // Where the derived dialog puts its option controls.
    QVBoxLayout *OptionsLayout() const { return FOptionsLayout; }
    void SetFieldItems(const QStringList &Items, const QStringList &Captions);
    void FontButtonClicked(QPushButton *Button);

private:
    QLineEdit *MarginEdit(int Index) const;
    void UnitsChanged(int Index);
    void ClampMargin(int Index);
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    TPrintUnits FUnits = TecCustomPrinter::puInch;
    // The printer's smallest margins in inches (left, top, right, bottom).
    double FMinMargins[4] = {0, 0, 0, 0};
    QStringList FBaseItems;
    QStringList FBaseCaptions;
    QStringList FUserItems;
    QStringList FUserCaptions;
    QMap<QPushButton *, TFont> FFonts;
    QVBoxLayout *FOptionsLayout = nullptr;
    std::unique_ptr<TSyntAnalyzer> SyntAnalyzer1;
};

class TPageSetupEditorDlg : public TPageSetupBaseDlg
{
    Q_OBJECT

public:
    explicit TPageSetupEditorDlg(QWidget *Parent = nullptr);

    void SetParams(TecCustomPrinter &Printer) override;
    void GetParams(TecCustomPrinter &Printer) override;

    QCheckBox *CheckWordWrap;
    QCheckBox *CheckHideCollapsed;
    QCheckBox *CheckTransparent;
    QCheckBox *CheckLineHL;
    QCheckBox *CheckRangeHL;
    QCheckBox *CheckBox1;
    QCheckBox *CheckPrintStaples;
    QPushButton *Button3;
    QComboBox *ComboBox3;
};
