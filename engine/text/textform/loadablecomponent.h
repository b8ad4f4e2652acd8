#pragma once
// Components that save themselves to and load themselves from their text form (lexers, the
// lexer library, style lists). Read errors go to the user through a replaceable answerer:
// Yes ignores the error, All ignores every further one of this load, No stops the load.

#include "engine/text/textform/componentstream.h"
#include "platform/core/component.h"

#include <QIODevice>
#include <QString>
#include <functional>

enum TReadErrorAnswer {
    raYes,
    raNo,
    raAll
};

// Gets the full question ("<message>\nIgnore this error?"). The program's default is an error
// message box with the buttons Yes, No and All; tests script the answers.
using TReadErrorAnswerer = std::function<TReadErrorAnswer(const QString &Question)>;
// An empty function restores the message box.
void SetReadErrorAnswerer(TReadErrorAnswerer Answerer);
TReadErrorAnswer AskReadError(const QString &Question);

// True while any loadable component is loading itself.
bool ComponentsLoading();

class TLoadableComponent : public TComponent
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TLoadableComponent(TComponent *AOwner = nullptr);
    ~TLoadableComponent() override;

    // Ignored while this component loads itself; while any component loads, a name its owner
    // already holds becomes the class name without its first letter and the first free number.
    void SetName(const QString &NewName) override;

    virtual void OnReadError(TComponentReader *Reader, const QString &Message, bool &Handled);
    virtual void SaveToFile(const QString &FileName);
    virtual void SaveToStream(QIODevice &Stream);
    virtual void LoadFromFile(const QString &FileName);
    // A Qt resource (":/..." path) holding a text form.
    virtual void LoadFromResourceName(const QString &ResName);
    virtual void LoadFromStream(QIODevice &Stream);

    QString FileName() const { return FFileName; }
    bool Saving() const { return FSaving; }

protected:
    bool FSkipNewName = false;
    QString FFileName;
    bool FIgnoreAll = false;
    bool FSaving = false;
};

// Input larger than this is refused before parsing.
constexpr qint64 MaxComponentTextSize = 256 * 1024 * 1024;

// The report of a lexer that failed to load: caption "Lexer loading error", error icon.
QString LexerLoadingErrorText(const QString &LexerName, const QString &ErrorMessage);
using TLexerErrorReporter = std::function<void(const QString &Caption, const QString &Text)>;
// An empty function restores the message box.
void SetLexerErrorReporter(TLexerErrorReporter Reporter);
void ShowLexerLoadingError(const QString &LexerName, const QString &ErrorMessage);
