// Variables set for the toolkit's start and removed again.
#include "shell/temporaryenvironment.h"

void TemporaryEnvironment::set_default(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsSet(name))
        return;
    qputenv(name, value);
    _added.append(name);
}

void TemporaryEnvironment::restore()
{
    for (const QByteArray &name : qAsConst(_added))
        qunsetenv(name.constData());
    _added.clear();
}

TemporaryEnvironment::~TemporaryEnvironment()
{
    restore();
}
