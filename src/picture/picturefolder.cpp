#include "picture/picturefolder.h"

#include "common/appinfo.h"

#include <QDir>
#include <QStandardPaths>

QString picture_folder()
{
    // The toolkit reads the user-dirs file and falls back to ~/Pictures; it
    // does not look at the environment, where a user's own setting may be.
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString from_environment = qEnvironmentVariable("XDG_PICTURES_DIR");
    if (pictures == QDir::homePath() + QStringLiteral("/Pictures") &&
        QDir::isAbsolutePath(from_environment))
        pictures = from_environment;
    return QDir::cleanPath(pictures + QLatin1Char('/') + QLatin1String(APP_NAME));
}
