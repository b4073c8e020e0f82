// Environment variables that the toolkit reads while the application object
// is built, taken back afterwards so that programs started from this one see
// the user's own environment.
#pragma once

#include <QByteArray>
#include <QVector>

class TemporaryEnvironment
{
public:
    // Sets the variable unless the user has set it already.
    void set_default(const char *name, const QByteArray &value);

    // Removes what set_default added. Also done on destruction.
    void restore();

    ~TemporaryEnvironment();

private:
    QVector<QByteArray> _added;
};
