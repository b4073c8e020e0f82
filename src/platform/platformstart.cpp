#include "platform/platformstart.h"

#include "common/noticewriter.h"

#include <cstdlib>

namespace {

// While the application object is built.
QtMessageHandler toolkit_handler = nullptr;
const QString *start_notice = nullptr;

// The toolkit reports a platform that cannot start as a fatal message,
// after which it aborts.
void on_message(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    toolkit_handler(type, context, message);
    if (type != QtFatalMsg)
        return;
    NoticeWriter &notices = NoticeWriter::standard_output();
    notices.print(*start_notice);
    notices.flush(std::chrono::seconds(1));
    std::_Exit(1);
}

} // namespace

std::unique_ptr<QApplication> start_application(int &argc, char **argv, const QString &notice)
{
    start_notice = &notice;
    toolkit_handler = qInstallMessageHandler(&on_message);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(toolkit_handler);
    start_notice = nullptr;
    return application;
}
