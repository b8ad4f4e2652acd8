#pragma once
// The line extractor's wizard: criteria on the first tab, replacements on the second, the
// options on the third; the criteria and replacement lists load from and save to their files.
// Enter walks the wizard: it applies the row being edited, then moves on to the next tab and
// finally confirms.

#include "tools/core/extraction.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TfExtracteur2 : public QDialog
{
    Q_OBJECT

public:
    explicit TfExtracteur2(QWidget *Parent = nullptr);

    // What crosses with the main window.
    QString selText; // the active editor's selection when the dialog opens
    int caretX = 0;  // the caret's column then (from 0)
    bool ok = false; // closed with "&Ok"
    bool fermer = false;

    // The lists and options as the work takes them.
    TExtraction Extraction() const;
    // Replaces the lists' rows (files, tests).
    void SetCriteres(const QList<TCritere> &Rows);
    void SetRemplacements(const QList<TRemplacement> &Rows);

    // The file dialogs, replaceable by tests: a path to open or to save, empty when cancelled.
    std::function<QString(const QString &Filter, const QString &Extension)> AskOpen;
    std::function<QString(const QString &Filter, const QString &Extension)> AskSave;
    // An information box; tests record it.
    std::function<void(const QString &)> Inform;

    // The end-to-end tests' view: the tab, the lists' rows and the editing area.
    Q_INVOKABLE QString StatusLines() const;

    QLabel *Panel1;
    QTabWidget *PageControl1;
    QTreeWidget *ListView1, *ListView2;
    QLineEdit *Edit1, *Edit2, *Edit3;
    QComboBox *ComboBox1, *ComboBox2;
    QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4, *SpinEdit5;
    QCheckBox *checkbox1, *checkbox3;
    QRadioButton *RadioNouveau, *RadioInitial;
    QLabel *LabelUneLigneSur;
    QGroupBox *GroupCritere, *GroupRemplacement;
    QPushButton *BtnAjouter1, *BtnSupprimer1, *BtnEnregistrer1, *BtnOuvrir1, *BtnAppliquer1;
    QPushButton *BtnSuivant1, *BtnAnnuler1;
    QPushButton *BtnAjouter2, *BtnSupprimer2, *BtnEnregistrer2, *BtnOuvrir2, *BtnAppliquer2;
    QPushButton *BtnPrecedent2, *BtnSuivant2, *BtnAnnuler2;
    QPushButton *BtnPrecedent3, *BtnOk, *BtnAnnuler3;

    // The handlers, public so that tests drive them.
    void Ajouter1Click();
    void Appliquer1Click();
    void Supprimer1Click();
    void Ajouter2Click();
    void Appliquer2Click();
    void Supprimer2Click();
    void OkClick();
    void Enregistrer(bool Criteres);
    void Ouvrir(bool Criteres);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    QWidget *BuildSelection();
    QWidget *BuildReplacement();
    QWidget *BuildOptions();
    void TypeChanged();
    void SeparatorToggled();
    void ResetCritere(bool Enabled);
    void LoadCritere(QTreeWidgetItem *Item);
    void LoadRemplacement(QTreeWidgetItem *Item);
    void TabChanged(int Index);
    void SetDefault(QPushButton *Button);
    void Report(const QString &Text);
};
