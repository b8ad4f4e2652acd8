#pragma once
// Reading and writing components in their text form ("object Name: TClass", property lines,
// nested objects, "end"), driven by the classes' Q_PROPERTYs:
// - properties are written in declaration order, base class first; STORED false ones never;
// - an ordinal, Boolean, enumeration, set, colour or charset property is left out when it
//   equals the default a class declares as Q_CLASSINFO("Default.<Name>", "<text as written>")
//   and is always written when no default is declared;
// - strings and string lists (QStringList, written as "<Name>.Strings") only when not empty;
//   collections (TCollection*) always; gadgets (TFont, TPen) and read-only sub-objects as their
//   own properties under "<Name>."; component references (writable TComponent*) by name.
// Reading creates nested objects only of the classes registered for the container's class,
// never binds an event, and sends every bad property line to the error handler.

#include "engine/text/textform/componentstream_parser.h"
#include "platform/core/component.h"

#include <QPointer>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <functional>
#include <vector>

// Allows objects of class Child inside the text form of a Container (or a descendant of it).
// Child must have a Q_INVOKABLE constructor taking the owner (TComponent *).
void RegisterChildClass(const QMetaObject &Container, const QMetaObject &Child);
// The registered class allowed inside Container whose published name (PublishedClassName) is
// ClassName, ignoring ASCII case; nil when none.
const QMetaObject *FindChildClass(const QMetaObject &Container, const QString &ClassName);

// A property a class reads from its text form by itself rather than through a Q_PROPERTY (old
// form data that is read but never written). The reader raises an Exception for a bad value.
using TDefinedPropertyReader = std::function<void(QObject *Object, const TTextValue &Value)>;
void RegisterDefinedProperty(
    const QMetaObject &Class, const QString &Name, TDefinedPropertyReader Reader);
// The reader of Name declared by Class or a class it derives from; nil when none.
const TDefinedPropertyReader *FindDefinedProperty(const QMetaObject &Class, const QString &Name);

// Text form of Component, CR LF line ends. Root decides how references are written: plain
// names for components Root owns, "Owner.Name" for others. Nil Root: the component's owner,
// or the component itself when it has none.
QString WriteComponentText(TComponent *Component, TComponent *Root = nullptr);

class TComponentReader
{
public:
    // Gets the message of a read error; answers True when the error is handled (ignored), False
    // to stop the load with EReadError.
    using TErrorHandler = std::function<bool(const QString &Message)>;

    TComponentReader() = default;
    TComponentReader(const TComponentReader &) = delete;
    TComponentReader &operator=(const TComponentReader &) = delete;

    void SetOnError(TErrorHandler Handler) { FOnError = std::move(Handler); }

    // Reads the parsed text into Component. Root resolves references (see WriteComponentText).
    // Every component read gets its Loaded step at the end of a load that did not fail.
    void ReadComponent(const TTextObject &Node, TComponent *Component, TComponent *Root = nullptr);
    // Parses Text first (EParserError when it is not valid text form), then reads it.
    void ReadComponentText(const QString &Text, TComponent *Component, TComponent *Root = nullptr);

    // The component whose lines are being read (for error messages of containers).
    TComponent *Current() const { return FCurrent; }

private:
    struct TFixup
    {
        QPointer<QObject> Instance;
        int PropertyIndex;
        QString Name;
        QString Context;
    };
    struct TTarget;

    void ReadBody(const TTextObject &Node, TComponent *Component);
    void ReadChild(const TTextObject &Node, TComponent *Parent);
    void ReadProperties(
        QObject *Object, const std::vector<TTextProperty> &Properties, const QString &Context);
    void ReadPropertyLine(QObject *Object, const TTextProperty &Property, const QString &Context);
    // The parts of a property path, viewed in the parsed text (no copies per line).
    using TPathSegments = QVarLengthArray<QStringView, 4>;
    // Context and Path name the line in messages; they are joined only when needed.
    void SetPath(const TTarget &Target, const TPathSegments &Segments, int Index,
        const TTextValue &Value, const QString &Context, const QString &Path);
    void ReadCollection(QObject *Collection, const TTextValue &Value, const QString &Context);
    void ResolveFixups();
    TComponent *FindReference(const QString &Name) const;
    // Calls the handler; raises EReadError when it does not handle the error.
    void Error(const QString &Message);

    TErrorHandler FOnError;
    TComponent *FRoot = nullptr;
    TComponent *FCurrent = nullptr;
    std::vector<TFixup> FFixups;
    std::vector<QPointer<TComponent>> FLoaded;
};
