#pragma once
// The name a class is published under: what the component text form writes and reads, and what
// messages show. The program's own classes may sit in a namespace (the engine's editor control
// shares its name with the program's), so the raw meta-object name is never shown or written.

#include <QMetaObject>
#include <QString>

// Q_CLASSINFO("ClassName", "<name>") when Class itself declares one (not inherited), else its
// C++ name without namespaces ("engine::TSyntaxMemo" gives "TSyntaxMemo").
QString PublishedClassName(const QMetaObject &Class);
