// Environment variables that the toolkit reads while it starts, taken back
// afterwards so that programs started from this one see the user's own
// environment.
#pragma once

#include <QByteArray>
#include <QVector>

#include <optional>

class TemporaryEnvironment
{
public:
    // Sets the variable unless the user has set it already.
    void set_default(const char *name, const QByteArray &value);

    // Sets the variable, over the user's value if there is one.
    void set(const char *name, const QByteArray &value);

    // Puts back what was there before. Also done on destruction.
    void restore();

    ~TemporaryEnvironment();

private:
    struct Previous
    {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    QVector<Previous> _previous;
};
