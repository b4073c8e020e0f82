/*
 * Takes global hotkeys through the KDE shortcut service on the session bus and runs their
 * callbacks on a thread of its own. Registering translates a combination to a Qt key code, stores
 * the callback under the combination's text and asks the service for the key. The same text is the
 * action's name at the service, so a press signal, which reaches the listener on the facility's
 * thread, leads straight back to the callback. The callback table is shared between registering
 * and pressing and is guarded by a mutex. The listener must stop before the facility's members go,
 * which the destructor sees to.
 */
#include "hotkeys/kdehotkeyfacility.h"

#include "hotkeys/nullhotkeyfacility.h"
#include "hotkeys/shortcuts.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QList>

namespace {

const QString SERVICE = QStringLiteral("org.kde.kglobalaccel");
const QString SERVICE_PATH = QStringLiteral("/kglobalaccel");
const QString SERVICE_INTERFACE = QStringLiteral("org.kde.KGlobalAccel");
const QString COMPONENT_INTERFACE = QStringLiteral("org.kde.kglobalaccel.Component");
const QString COMPONENT = QStringLiteral("vellimark");
const QString COMPONENT_PATH = QStringLiteral("/component/vellimark");

// The service's flags: mark the shortcut as present now, and take the keys
// given here rather than ones stored from an earlier run.
constexpr uint SET_PRESENT = 2;
constexpr uint NO_AUTOLOADING = 4;

// Blocks the calling thread until the service answers or the call times out. A failure comes back
// as an error message, which the caller has to look for in the reply.
QDBusMessage service_call(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(SERVICE, SERVICE_PATH, SERVICE_INTERFACE, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

// The service's name of an action: component, action, and their display names.
QStringList action_id(const QString &combination)
{
    // The second part is the key under which register_hotkey stores the callback; changing it here
    // alone would leave presses without a match.
    return {COMPONENT, combination, QStringLiteral("Vellimark"), _shortcut_label(combination)};
}

std::unique_ptr<HotkeyFacility> unavailable_because(const QString &reason)
{
    return std::make_unique<NullHotkeyFacility>(HotkeyLoadFailure{
        QString(), reason, QStringLiteral("Globale Hotkeys gibt es hier nicht.")});
}

} // namespace

// Lives on the facility's thread, so that the bus delivers presses there.
class KdeShortcutListener : public QObject
{
    Q_OBJECT

public:
    explicit KdeShortcutListener(KdeHotkeyFacility *facility_)
        : facility(facility_)
    {}

public slots:
    // The signature has to match the text in the SLOT() of connect and disconnect, since the bus
    // finds the slot by name at run time. The third argument is not needed.
    void pressed(const QString &component, const QString &action, qlonglong)
    {
        facility->pressed(component, action);
    }

private:
    KdeHotkeyFacility *const facility;
};

std::unique_ptr<HotkeyFacility> KdeHotkeyFacility::load(bool wayland_session)
{
    // A refusal is returned as a null facility carrying the reason, not as a null pointer, so the
    // caller can ask unavailable() and go on to the next kind.
    if (!wayland_session)
        return unavailable_because(QStringLiteral("Keine Wayland-Sitzung"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(SERVICE))
        return unavailable_because(QStringLiteral("Kein Kurzbefehl-Dienst des Desktops"));
    return std::unique_ptr<HotkeyFacility>(new KdeHotkeyFacility);
}

KdeHotkeyFacility::KdeHotkeyFacility()
{
    thread.setObjectName(QStringLiteral("kde hotkeys"));
    listener = new KdeShortcutListener(this);
    // The listener has no parent, as an object with one cannot be moved to another thread. It is
    // therefore freed through the thread's finished signal.
    listener->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, listener, &QObject::deleteLater);
    thread.start();
    QDBusConnection::sessionBus().connect(SERVICE, COMPONENT_PATH, COMPONENT_INTERFACE,
                                          QStringLiteral("globalShortcutPressed"), listener,
                                          SLOT(pressed(QString, QString, qlonglong)));
}

KdeHotkeyFacility::~KdeHotkeyFacility()
{
    // New presses are cut off first, then the event loop is told to quit. Waiting lets a callback
    // already running finish while the callbacks and the lock still exist.
    QDBusConnection::sessionBus().disconnect(SERVICE, COMPONENT_PATH, COMPONENT_INTERFACE,
                                             QStringLiteral("globalShortcutPressed"), listener,
                                             SLOT(pressed(QString, QString, qlonglong)));
    thread.quit();
    thread.wait();
}

// The service fires once per press; it has no repeat while held.
std::optional<QString> KdeHotkeyFacility::register_hotkey(const QString &combination, Repeat,
                                                          std::function<void()> callback)
{
    const int key = key_code(combination);
    if (key == 0)
        return QStringLiteral("Taste unbekannt");
    {
        // Stored before the service hears of the key, so that a press right after the grant finds
        // its callback. The lock is released before the blocking calls below; registering the same
        // combination again replaces the callback.
        const std::lock_guard<std::mutex> guard(callbacks_lock);
        callbacks.insert(combination, std::move(callback));
    }
    const QStringList id = action_id(combination);
    service_call(QStringLiteral("doRegister"), {id});
    // The reply lists the keys the service actually assigned, so a valid reply alone is no
    // success: the wanted key must be in it. The two flags combine to 2 | 4 = 6.
    const QDBusReply<QList<int>> taken =
        service_call(QStringLiteral("setShortcut"),
                     {id, QVariant::fromValue(QList<int>{key}), SET_PRESENT | NO_AUTOLOADING});
    if (!taken.isValid())
        return taken.error().message();
    if (!taken.value().contains(key))
        return QStringLiteral("bereits von einem anderen Programm belegt");
    return std::nullopt;
}

std::optional<HotkeyLoadFailure> KdeHotkeyFacility::unavailable() const
{
    return std::nullopt;
}

bool KdeHotkeyFacility::fires_over_wayland_windows() const
{
    return true;
}

void KdeHotkeyFacility::pressed(const QString &component, const QString &action)
{
    if (component != COMPONENT)
        return;
    std::function<void()> callback;
    {
        // The callback is copied under the lock and run after its release, so a slow one does not
        // hold up registering, and one that registers a hotkey itself does not deadlock. An
        // unknown action yields an empty function, which is skipped.
        const std::lock_guard<std::mutex> guard(callbacks_lock);
        callback = callbacks.value(action);
    }
    if (callback)
        callback();
}

// Translates the text into modifiers and key in one number, or 0 if a part is unknown.
// "ctrl+alt+plus" splits into three parts: the first two give CTRL | ALT, the last adds Key_Plus.
// The plus key goes by its name because the sign itself is the separator.
int KdeHotkeyFacility::key_code(const QString &combination)
{
    const QStringList keys = combination.split(QLatin1Char('+'));
    int modifiers = 0;
    // Runs over all parts but the last, so a lone "a" has no modifiers. Names are compared
    // exactly: "Ctrl" or an empty part, as in "ctrl++", makes the whole combination unknown.
    for (int i = 0; i + 1 < keys.size(); ++i) {
        if (keys[i] == QLatin1String("ctrl"))
            modifiers |= Qt::CTRL;
        else if (keys[i] == QLatin1String("alt"))
            modifiers |= Qt::ALT;
        else if (keys[i] == QLatin1String("shift"))
            modifiers |= Qt::SHIFT;
        else
            return 0;
    }
    // split() returns at least one part even for an empty text, so last() is valid; an empty key
    // then fails the length test below.
    const QString key = keys.last();
    if (key == QLatin1String("plus"))
        return modifiers | Qt::Key_Plus;
    if (key == QLatin1String("-"))
        return modifiers | Qt::Key_Minus;
    if (key.size() != 1)
        return 0;
    const QChar c = key.at(0);
    // Qt numbers its letter keys in a row, so the distance from 'a' is enough: 'c' gives Key_A +
    // 2, which is Key_C. Digits work the same way from Key_0. Capital letters are not accepted.
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        return modifiers | (Qt::Key_A + (c.unicode() - 'a'));
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return modifiers | (Qt::Key_0 + (c.unicode() - '0'));
    return 0;
}

#include "kdehotkeyfacility.moc"
