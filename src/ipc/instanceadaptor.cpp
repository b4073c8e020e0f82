/*
 * Passes the bus method Show on to the callback given at construction.
 */
#include "ipc/instanceadaptor.h"

InstanceAdaptor::InstanceAdaptor(QObject *exported, std::function<void()> show_)
    : QDBusAbstractAdaptor(exported)
    , show(std::move(show_))
{}

void InstanceAdaptor::Show()
{
    show();
}
