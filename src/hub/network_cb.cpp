/*
 * Gives each object a fresh id, and lets its two attach properties signal only on a real change.
 */
#include "hub/network_cb.h"

// Pre-incremented, so the first object gets 101.
int NetworkCB::netId = 100;

NetworkCB::NetworkCB(QObject *parent)
    : QObject(parent)
    , id_(++netId)
{
}

void NetworkCB::setAttach(const QVariant &value)
{
    if (attach_ == value)
        return;
    attach_ = value;
    emit attachChanged();
}

void NetworkCB::setAttachNumb(int value)
{
    if (attachNumb_ == value)
        return;
    attachNumb_ = value;
    emit attachNumbChanged();
}
