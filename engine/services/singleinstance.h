#pragma once
// Keeps one running instance per user: a new start hands its command line to a running instance
// that accepts hand-overs and ends at once; the running one raises AcceptInstInfo and comes to
// the front. The hand-over travels over a local socket in a folder of the user's runtime folder
// that only this user can reach; each instance listens on a socket of its own (named after the
// component and the process), so a new start asks every running instance in turn.
//
// Wire format: a 32-bit big-endian byte count, then the text in UTF-8; the answer is one byte,
// "1" for accepted and "0" otherwise. A count above MaxHandOverBytes is refused unread. A text
// of several items separated by U+0000 (a list of parameters; no path holds that character)
// goes in pieces of whole items, each within that size, one connection each, in order, to the
// instance that accepted the first: a list of any length reaches it whole.

#include "platform/core/component.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLocalServer;
class QLocalSocket;

class TecSingleInstance : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(TsiSendParam SendParam READ SendParam WRITE SetSendParam)
    Q_CLASSINFO("Default.Active", "True")
    Q_CLASSINFO("Default.SendParam", "siFirstParam")

public:
    // What a new instance sends: nothing, its first parameter, or all its parameters.
    enum TsiSendParam {
        siNone,
        siFirstParam,
        siAllParams
    };
    Q_ENUM(TsiSendParam)

    // The most one piece of a hand-over may carry, in UTF-8 bytes (a path with a line number
    // fits easily).
    static constexpr int MaxHandOverBytes = 16 * 1024;
    // The prefix of every instance's socket, followed by the component's name.
    static constexpr const char *ClassPrefix = "TecSingleInst_";

    Q_INVOKABLE explicit TecSingleInstance(TComponent *AOwner = nullptr);
    ~TecSingleInstance() override;

    bool Active() const { return FActive; }
    // After Loaded only decides whether later hand-overs are accepted.
    void SetActive(bool Value) { FActive = Value; }
    TsiSendParam SendParam() const { return FSendParam; }
    void SetSendParam(TsiSendParam Value) { FSendParam = Value; }

    // Searches for a running instance when Active (and ends this program when one accepts),
    // then listens for hand-overs whatever Active is.
    void Loaded() override;

    // The command line the search looks at; empty (the default) means the program's own.
    void SetArguments(const QStringList &Args) { FArguments = Args; }
    QStringList Arguments() const;
    // The window brought to the front after an accepted hand-over; unset, the first visible
    // main window of the application.
    void SetMainWindow(QWidget *Window) { FMainWindow = Window; }

    // The socket this instance listens on (empty until Loaded, or when none could be made).
    QString ServerPath() const { return FServerPath; }

    // Sender side, separated for tests. True when a parameter (the program path included) is
    // "-np" in any case of its ASCII letters: nothing is handed over.
    static bool NoHandOver(const QStringList &Args);
    // The text a new instance sends for Args (item 0 is the program). A parameter naming an
    // existing file or folder relative to this process's folder is made absolute, since the
    // running instance resolves nothing against its own folder.
    static QString HandOverText(const QStringList &Args, TsiSendParam Mode);
    // The pieces Text is handed over in (see the wire format); none when one item alone is
    // over the size limit.
    static QStringList HandOverPieces(const QString &Text);

    // The folder that holds every instance's socket: "korvex" in the user's runtime folder, made
    // on first use readable by this user only; empty when it is missing, is not a folder of
    // this user, or others can reach it.
    static QString ServerFolder();
    // A socket (not a link) owned by Uid that nobody else can read, write or search.
    static bool IsPrivateSocket(const QString &Path, uint Uid);
    static bool IsPrivateFolder(const QString &Path, uint Uid);

    // Received text, Accept (True on entry). An exception counts as accepted and is reported.
    std::function<void(QObject *Sender, const QString &S, bool &Accept)> AcceptInstInfo;
    // Lets the owner change the text before it is sent.
    std::function<void(QObject *Sender, QString &S)> GetInstInfo;
    // A running instance accepted this one's hand-over. Unset, the program ends at once with
    // exit code 0, before it has shown a window or touched a file.
    std::function<void(QObject *Sender)> OnHandedOver;

private:
    // Hands the text over to the running instances in turn; true when one accepted.
    bool SearchRunningInstance();
    // 1 accepted, 0 refused or no answer.
    static int SendTo(const QString &Path, const QString &Text);
    void Listen();
    void NewConnection();
    void ReadHandOver(QLocalSocket *Client);
    bool Receive(const QString &S);
    void BringToFront();

    bool FActive = true;
    TsiSendParam FSendParam = siFirstParam;
    QStringList FArguments;
    QPointer<QWidget> FMainWindow;
    QLocalServer *FServer = nullptr;
    QString FServerPath;
};
