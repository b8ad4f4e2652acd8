/*
 * Passes one class as both parent and child to permit nesting.
 */
#include "streamtestclasses.h"

void RegisterTestClasses()
{
    RegisterChildClass(TTestComponent::staticMetaObject, TTestComponent::staticMetaObject);
}
