#pragma once
// The find and replace in files panel: its controls, the rules between them, and the run. The
// walk goes on a worker thread, so a long one leaves the window free: its results reach the list
// in batches, repainted at most every 50 ms, and "Stopper" (or closing the main window) stops it
// between two files.

#include "panels/filesearch/filesearch.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;
class QUrl;
class TCommandRegistry;

class Tform9 : public QWidget
{
    Q_OBJECT

public:
    explicit Tform9(QWidget *Parent = nullptr);
    ~Tform9() override;

    // Controls, by their names.
    QComboBox *edit1() const { return FEdit1; }
    QLineEdit *Edit2() const { return FEdit2; }
    QLineEdit *Edit3() const { return FEdit3; }
    QLineEdit *Edit4() const { return FEdit4; }
    QCheckBox *CheckBox1() const { return FCheckBox1; }
    QCheckBox *CheckBox2() const { return FCheckBox2; }
    QCheckBox *CheckBox3() const { return FCheckBox3; }
    QCheckBox *CheckBox4() const { return FCheckBox4; }
    QPushButton *BitBtn1() const { return FBitBtn1; }
    QPushButton *BitBtn2() const { return FBitBtn2; }
    QPushButton *BitBtn3() const { return FBitBtn3; }
    QPushButton *BitBtn4() const { return FBitBtn4; }
    QListWidget *memo1() const { return FMemo1; }
    QLabel *StatusBar1() const { return FStatus; }
    QLabel *StatusBar2() const { return FSkipped; } // files skipped, beside the count
    QMenu *PopupMenu() const { return FPopup; }

    // The folder proposed when the panel shows next.
    QString chemin;
    // The folders of [GENERAL] ListeRep (one value, so at most one folder); read once, before
    // the first run or show.
    std::function<QString()> ListeRep;

    // Runs the operation the texts ask for (the "&Rechercher" button, Enter in the mask or the
    // text). It goes on in the background; Wait() waits for its end.
    void Button1Click();
    // "&Stopper": the run stops between two files.
    void Stop();
    bool Running() const { return FWorker.joinable(); }
    // Waits for the running operation and shows its end (tests; closing the window).
    void Wait();
    // Shows the panel on Folder (the file explorer's "search in this folder").
    Q_INVOKABLE void RechercherDans(const QString &Folder);
    // The selected results in list order, as "-l:<line>_<path>" arguments.
    QStringList OpenArguments() const;
    void OuvrirDansKorvex();
    void OuvrirLogicielAdapte();
    void ToutSelectionner();
    void Enregistrer();
    // The last run's report.
    const TFileSearchReport &Report() const { return FReport; }
    // The end-to-end tests' view: the controls' and the rows' places.
    Q_INVOKABLE QString StatusLines() const;

    // What reaches the outside, replaced by tests: starting a program, opening a file with the
    // desktop's program, the save dialog, the warning before a replace that ignores "Ne
    // contenant pas" (true goes on), and the messages at the end of a run.
    std::function<bool(const QString &Program, const QStringList &Arguments)> StartProgram;
    std::function<bool(const QUrl &Url)> OpenUrl;
    std::function<QString()> AskSaveName;
    std::function<bool(const QString &Text)> ConfirmReplace;
    std::function<void(const QString &Text)> ShowError;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void BuildControls();
    void LoadHistory();
    void AddToHistory(const QString &Folder);
    void PickFolder();
    void Drain();
    void Finished();
    QString FoundText(int Count) const;
    void ShowSkipped();

    QComboBox *FEdit1;
    QLineEdit *FEdit2, *FEdit3, *FEdit4;
    QCheckBox *FCheckBox1, *FCheckBox2, *FCheckBox3, *FCheckBox4;
    QPushButton *FBitBtn1, *FBitBtn2, *FBitBtn3, *FBitBtn4;
    QListWidget *FMemo1;
    QLabel *FStatus, *FSkipped;
    QMenu *FPopup;
    QTimer *FRepaint;
    bool FHistoryLoaded = false;
    qint64 FLastStarted = 0; // the last program started, for the end-to-end tests

    // Shared with the worker.
    std::thread FWorker;
    std::atomic_bool FAbort {false};
    std::atomic_int FTreated {0};
    std::atomic_int FPhase {-1};
    std::mutex FLock;
    std::vector<TFileSearchHit> FPending;
    bool FDone = false;
    TFileSearchReport FReport;
    TFileSearchMode FMode = TFileSearchMode::ListFiles;
};

// Fills the dock "Tform9" with the panel and installs "Rechercher dans les fichiers d'un
// répertoire...".
Tform9 *InstallFileSearch(TCommandRegistry &Registry);
