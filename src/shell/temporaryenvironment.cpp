// Variables set for the toolkit's start and taken back.
#include "shell/temporaryenvironment.h"

void TemporaryEnvironment::set_default(const char *name, const QByteArray &value)
{
    if (!qEnvironmentVariableIsSet(name))
        set(name, value);
}

void TemporaryEnvironment::set(const char *name, const QByteArray &value)
{
    std::optional<QByteArray> previous;
    // An unset variable is recorded as nullopt, distinct from one set to an empty value, so
    // restore can unset it again.
    if (qEnvironmentVariableIsSet(name))
        previous = qgetenv(name);
    _previous.append({name, previous});
    qputenv(name, value);
}

void TemporaryEnvironment::restore()
{
    // Newest first: after two sets of one name, the older record, with the user's value, is
    // applied last. A second call finds the list empty.
    while (!_previous.isEmpty()) {
        const Previous previous = _previous.takeLast();
        if (previous.value)
            qputenv(previous.name.constData(), *previous.value);
        else
            qunsetenv(previous.name.constData());
    }
}

TemporaryEnvironment::~TemporaryEnvironment()
{
    restore();
}
