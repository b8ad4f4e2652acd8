// The document window's piece buttons and page tabs, wired to their companions in pages.h.

#include "documents/hex/hexeditor.h"
#include "documents/window/mainwindowservices.h"
#include "documents/window/mdichild.h"
#include "documents/window/pages.h"
#include "engine/text/source/embeddedobjects.h"
#include "platform/gui/application.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

// What the piece buttons act on: this window's editor, path bar and save.
class TMDIChild::TPieceHost : public IPieceHost
{
public:
    explicit TPieceHost(TMDIChild &Window) : FWindow(Window) {}
    bool DocumentModified() const override { return FWindow.FEditeur->Modified(); }
    // FileSave1's result is put in the navigator's terms. A cancelled save breaks out to the last
    // return, and only Saved lets MaySwitch go on to another piece.
    TSaveOutcome SaveDocument() override
    {
        switch (FWindow.FServices.FileSave1(FWindow)) {
        case IMainWindowServices::TSaveResult::Saved:
            return TSaveOutcome::Saved;
        case IMainWindowServices::TSaveResult::Failed:
            return TSaveOutcome::Failed;
        case IMainWindowServices::TSaveResult::Cancelled:
            break;
        }
        return TSaveOutcome::Cancelled;
    }
    void LoadPiece(const QString &Path) override { FWindow.FEditeur->LoadFromFile(Path); }
    QString PathText() const override { return FWindow.FNomFicEdit->text(); }
    // Both the path bar and the window's own path move to the new piece. The navigator works out
    // the next piece number from the bar's text: with "big.3" shown, Next looks for "big.4".
    void SetPathText(const QString &Path) override
    {
        FWindow.FNomFicEdit->setText(Path);
        FWindow.Setnomfic(Path);
    }
    void PieceShown() override { FWindow.FServices.UpdateStatusBar(FWindow.FEditeur); }
    int LastPiece() const override { return FWindow.FServices.LastPieceOf(FWindow); }
    void FocusEditor() override { FWindow.FEditeur->setFocus(); }

private:
    TMDIChild &FWindow;
};

// The text source and the hexadecimal editor must exist before this call. The host and the dialogs
// are made before the navigator, which goes on using them at each click.
void TMDIChild::ConnectPages()
{
    FPieceHost = std::make_unique<TPieceHost>(*this);
    FPieceDialogs = std::make_unique<TPieceMessageBoxes>(this);
    FPieces = std::make_unique<TPieceNavigator>(*FPieceHost, *FPieceDialogs, FServices.Settings());
    FPageSwitch = std::make_unique<TPageSwitch>(*FTextSource->Lines(), *FEditeurHexa);
    connect(this, &TMDIChild::Button1Click, this,
        [this] { Guarded([this] { FPieces->Previous(); }, this); });
    connect(this, &TMDIChild::Button2Click, this,
        [this] { Guarded([this] { FPieces->GoTo(); }, this); });
    connect(this, &TMDIChild::Button3Click, this,
        [this] { Guarded([this] { FPieces->Next(); }, this); });
    connect(this, &TMDIChild::AdvOfficeTabSet1Click, this, &TMDIChild::SwitchPage);
    // HexChanged marks the text modified only while the hexadecimal page is shown, but the
    // window's flag is set on every change. SwitchPage puts that flag back after a switch.
    FEditeurHexa->OnChange = [this](TKHexEditorCore *) {
        FPageSwitch->HexChanged();
        Setmodifie(true);
    };
}

// Dialogs must not be null, and ConnectPages must have run. The old navigator still refers to the
// dialogs just freed, so it is replaced at once.
void TMDIChild::SetPieceDialogs(std::unique_ptr<IPieceDialogs> Dialogs)
{
    FPieceDialogs = std::move(Dialogs);
    FPieces = std::make_unique<TPieceNavigator>(*FPieceHost, *FPieceDialogs, FServices.Settings());
}

void TMDIChild::SwitchPage(int Index)
{
    // Tab 0 is the text and any higher index the hexadecimal page. An index of -1, or the page
    // already shown, changes nothing.
    const bool toHex = Index != 0;
    if (Index < 0 || toHex == FPageSwitch->HexShown())
        return;
    FPager->setFocus();
    const bool modified = fModifie;
    // Set only after a conversion succeeds, so an exception caught by Guarded leaves it false and
    // the page stays.
    bool switched = false;
    Guarded(
        [&] {
            if (toHex) {
                FPageSwitch->ToHex();
                switched = true;
            } else if (FPageSwitch->ToText()) {
                switched = true;
            } else {
                ShowException(
                    std::runtime_error(TPageSwitch::UnreadableBytesMessage().toStdString()), this);
            }
        },
        this);
    if (switched)
        FPager->setCurrentIndex(toHex ? 1 : 0);
    else
        // The tab bar takes the click's tab after this handler: put the shown page's tab back.
        QTimer::singleShot(0, this, [this] { FTabSet->setCurrentIndex(FPager->currentIndex()); });
    Setmodifie(modified);
}
