// One GET_VERSION request over sway's IPC socket: "i3-ipc", the payload's
// length and the message type as 32-bit integers in the machine's byte
// order, then the payload, JSON.
#include "platform/swayversion.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr quint32 GET_VERSION = 7;
constexpr int WAIT_MS = 500;
constexpr char MAGIC[] = "i3-ipc";
constexpr int MAGIC_SIZE = sizeof MAGIC - 1;
constexpr int HEADER_SIZE = MAGIC_SIZE + 2 * sizeof(quint32);

QByteArray version_request()
{
    const quint32 length_and_type[2] = {0, GET_VERSION};
    QByteArray request(MAGIC, MAGIC_SIZE);
    request.append(reinterpret_cast<const char *>(length_and_type), sizeof length_and_type);
    return request;
}

// The reply's payload once all of it has come, else an empty array.
QByteArray payload_of(const QByteArray &reply)
{
    if (reply.size() < HEADER_SIZE)
        return {};
    quint32 length = 0;
    std::memcpy(&length, reply.constData() + MAGIC_SIZE, sizeof length);
    if (reply.size() - HEADER_SIZE < qint64(length))
        return {};
    return reply.mid(HEADER_SIZE, int(length));
}

// The payload of the reply to a version request on the socket, or an empty
// array when none has come in time.
QByteArray ask_version(int fd)
{
    const QByteArray request = version_request();
    if (write(fd, request.constData(), size_t(request.size())) != request.size())
        return {};
    QDeadlineTimer deadline(WAIT_MS);
    QByteArray reply;
    char buffer[4096];
    while (!deadline.hasExpired()) {
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, int(deadline.remainingTime())) <= 0)
            return {};
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return {};
        reply.append(buffer, int(got));
        const QByteArray payload = payload_of(reply);
        if (!payload.isEmpty())
            return payload;
    }
    return {};
}
} // namespace

std::optional<std::pair<int, int>> running_sway_version()
{
    const QByteArray path = qgetenv("SWAYSOCK");
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    QByteArray payload;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        payload = ask_version(fd);
    close(fd);
    const QJsonObject version = QJsonDocument::fromJson(payload).object();
    if (!version.contains(QStringLiteral("major")))
        return std::nullopt;
    return std::make_pair(version.value(QStringLiteral("major")).toInt(),
                          version.value(QStringLiteral("minor")).toInt());
}
