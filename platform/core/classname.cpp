#include "platform/core/classname.h"

#include <QMetaClassInfo>
#include <string_view>

QString PublishedClassName(const QMetaObject &Class)
{
    // indexOfClassInfo also finds a base class's entry, which names the base, not this class.
    const int info = Class.indexOfClassInfo("ClassName");
    if (info >= Class.classInfoOffset())
        return QString::fromUtf8(Class.classInfo(info).value());
    std::string_view name(Class.className());
    const size_t colons = name.rfind("::");
    if (colons != std::string_view::npos)
        name.remove_prefix(colons + 2);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}
